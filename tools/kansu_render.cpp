// kansu-render: the headless renderer, the desktop build. Everything but the toolkit is in
// render_cli; this file supplies Qt's picture loader and PNG encoder.

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/window/pi_picture.h"
#include "app/window/surface_image.h"
#include "canvas/raster_canvas.h"
#include "tools/render_cli.h"

namespace {

using namespace kansu;

class QtRenderPlatform final : public RenderPlatform {
 public:
  QtRenderPlatform(int& argc, char** argv) : argc_(argc), argv_(argv) {}

  void Start() override {
    // No display needed: Qt's offscreen platform unless the caller chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_.emplace(argc_, argv_);
  }

  PixelBuffer LoadPiPicture(const std::string& directory) override {
    return kansu::LoadPiPicture(directory);
  }

  std::string EncodePng(const RasterCanvas& surface) override {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(SurfaceQImage(surface)))
      throw std::runtime_error("cannot encode the picture as PNG: " +
                               writer.errorString().toStdString());
    return bytes.toStdString();
  }

 private:
  int& argc_;
  char** argv_;
  std::optional<QGuiApplication> app_;
};

// Qt ends the process with qFatal where it cannot go on (no platform plugin could be loaded,
// as when memory runs out while loading one): one error line and exit status 1 instead of an
// abort. Everything else Qt says goes where it always goes.
QtMessageHandler g_qtHandler = nullptr;

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (g_qtHandler) g_qtHandler(type, context, message);
    return;
  }
  const QByteArray firstLine = message.section(QLatin1Char('\n'), 0, 0).toLocal8Bit();
  std::fputs("kansu-render: ", stderr);
  std::fputs(firstLine.constData(), stderr);
  std::fputc('\n', stderr);
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  g_qtHandler = qInstallMessageHandler(OnQtMessage);
  QtRenderPlatform platform(argc, argv);
  return RunKansuRender(argc, argv, platform);
}
