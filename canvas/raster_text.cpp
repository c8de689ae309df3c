#include "canvas/raster_text.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>

namespace kansu::raster {

namespace {
constexpr int kMaxPixelSize = 1000;
}  // namespace

TextRenderer::TextRenderer() = default;

int TextRenderer::PixelSizeForPoints(int points) {
  const std::int64_t px = static_cast<std::int64_t>(points) * 4 / 3;
  return static_cast<int>(std::clamp<std::int64_t>(px, 1, kMaxPixelSize));
}

QFont TextRenderer::FontFor(int pixelSize) const {
  QFont font;
  font.setFamilies(QStringList{QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")});
  font.setPixelSize(std::clamp(pixelSize, 1, kMaxPixelSize));
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QString TextRenderer::ResolvedFamily(int pixelSize) const { return QFontInfo(FontFor(pixelSize)).family(); }

const GlyphRun& TextRenderer::Render(std::string_view utf8, int pixelSize) {
  std::string key = std::to_string(pixelSize);
  key += ':';
  key.append(utf8);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  if (cache_.size() >= kMaxEntries) cache_.clear();  // texts of a real program repeat; stay bounded

  const QFont font = FontFor(pixelSize);
  const QFontMetrics metrics(font);
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));

  GlyphRun run;
  run.width = std::max(0, metrics.horizontalAdvance(text));
  run.height = std::max(0, metrics.height());
  run.ascent = metrics.ascent();
  if (run.width > 0 && run.height > 0) {
    // Render on a white cell and keep the dark pixels. Without antialiasing they are pure black;
    // the threshold only guards against a font engine that antialiases anyway.
    QImage cell(run.width, run.height, QImage::Format_RGB32);
    if (cell.isNull()) {  // beyond Qt's image allocation limit: keep the plain cell
      return cache_.emplace(std::move(key), std::move(run)).first->second;
    }
    cell.fill(Qt::white);
    {
      QPainter painter(&cell);
      painter.setFont(font);
      painter.setPen(Qt::black);
      painter.drawText(0, run.ascent, text);
    }
    for (int row = 0; row < run.height; ++row) {
      const auto* line = reinterpret_cast<const QRgb*>(cell.constScanLine(row));
      int col = 0;
      while (col < run.width) {
        while (col < run.width && qGray(line[col]) >= 128) ++col;
        if (col == run.width) break;
        const int first = col;
        while (col < run.width && qGray(line[col]) < 128) ++col;
        run.ink.push_back({row, first, col - 1});
      }
    }
  }
  return cache_.emplace(std::move(key), std::move(run)).first->second;
}

}  // namespace kansu::raster
