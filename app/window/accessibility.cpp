/*
 * Installs a Qt accessibility factory that replaces the toolkit's default interfaces for two kinds
 * of object and returns null for every other object, so those keep the defaults. The drawing area
 * (TImage1) becomes a widget with the Graphic role. An action lying inside a QMenu gets a
 * MenuItemInterface, which reads its name without the access-key "&" and reports that key alone as
 * its accelerator and key binding. The interface holds guarded pointers to the menu and the
 * action, so it turns invalid once either is destroyed.
 */
#include "app/window/accessibility.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

#include "app/window/image_controls.h"

namespace kansu {

namespace {

// A caption's access key (the character after a single "&"); "" for none. "&&" is a plain "&".
QString AccessKey(const QString& caption) {
  // The bound stops one short of the end, so a trailing "&" has no key; "正弦(&S)" gives "S", while
  // "&&Save" skips the pair and gives "".
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    // The second "&" is stepped over so it cannot mark the character after it.
    if (caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return caption.mid(i + 1, 1).toUpper();
  }
  return {};
}

// The caption as read: the access key's "&" gone, "&&" one "&".
QString ReadCaption(const QString& caption) {
  QString read;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // Steps past the "&" and keeps the character after it, so "&S" reads "S" and "&&" reads "&"; a
    // final lone "&" is kept because nothing follows it.
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    read += caption[i];
  }
  return read;
}

// The menu a menu's item lies in; none for the menu bar's items, which open the menus (the
// menu bar may also keep them in its overflow menu while it has no room).
QMenu* OwningMenu(QAction* action) {
  const QList<QObject*> owners = action->associatedObjects();
  // Checked before the menus: a menu-bar item is also tied to menus such as the bar's overflow
  // menu, and must not become a menu item there.
  for (QObject* owner : owners) {
    if (qobject_cast<QMenuBar*>(owner) != nullptr) return nullptr;
  }
  for (QObject* owner : owners) {
    auto* menu = qobject_cast<QMenu*>(owner);
    // Not the menu the action opens (a menu's own action is tied to it too).
    if (menu != nullptr && menu != action->menu() && menu->actions().contains(action)) return menu;
  }
  return nullptr;
}

class MenuItemInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuItemInterface(QMenu* menu, QAction* action) : menu_(menu), action_(action) {}

  bool isValid() const override { return !menu_.isNull() && !action_.isNull(); }
  QObject* object() const override { return action_; }
  QWindow* window() const override { return menu_ ? menu_->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu_); }
  QAccessibleInterface* child(int index) const override {
    // An item that opens a submenu has exactly one child, that submenu; any other item has none.
    return index == 0 && action_->menu() ? QAccessible::queryAccessibleInterface(action_->menu()) : nullptr;
  }
  int childCount() const override { return action_->menu() ? 1 : 0; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && action_->menu() && child->object() == action_->menu() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: return ReadCaption(action_->text());
      case QAccessible::Accelerator: return AccessKey(action_->text());
      default: return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    // actionGeometry is in the menu's coordinates; the screen rectangle maps its corner to global.
    const QRect r = menu_->actionGeometry(action_);
    return QRect(menu_->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override {
    return action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.focusable = true;
    s.disabled = !action_->isEnabled();
    s.invisible = !action_->isVisible() || !menu_->isVisible();
    // Focused only while the menu is shown and this is its highlighted item.
    s.focused = menu_->isVisible() && menu_->activeAction() == action_;
    s.hasPopup = action_->menu() != nullptr;
    s.checkable = action_->isCheckable();
    s.checked = action_->isChecked();
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }
  QStringList actionNames() const override {
    // Exactly one action: show-menu for a submenu item, press for the rest.
    return {action_->menu() ? showMenuAction() : pressAction()};
  }
  void doAction(const QString& name) override {
    // A disabled item or a closed menu ignores the request.
    if (!action_->isEnabled() || !menu_->isVisible()) return;
    if (name == pressAction() && !action_->menu()) {
      menu_->setActiveAction(action_);
      action_->trigger();
      // The menus close as after a click on the item.
      for (QWidget* w = menu_; auto* m = qobject_cast<QMenu*>(w); w = m->parentWidget()) m->hide();
    } else if (name == showMenuAction() && action_->menu()) {
      menu_->setActiveAction(action_);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override {
    // The binding is the bare access key, e.g. "S", or none when the caption has no key.
    const QString key = AccessKey(action_->text());
    return key.isEmpty() ? QStringList() : QStringList{key};
  }

 private:
  QPointer<QMenu> menu_;
  QPointer<QAction> action_;
};

// The class name is unused; the choice rests on the object's type alone.
QAccessibleInterface* WindowPartInterface(const QString&, QObject* object) {
  if (auto* area = qobject_cast<TImage1*>(object)) {
    return new QAccessibleWidget(area, QAccessible::Graphic);
  }
  if (auto* action = qobject_cast<QAction*>(object)) {
    if (QMenu* menu = OwningMenu(action)) return new MenuItemInterface(menu, action);
  }
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  // A function-local static initialises only once, so the comma expression registers the factory
  // on the first call and later calls do nothing.
  static const bool installed = (QAccessible::installFactory(WindowPartInterface), true);
  (void)installed;
}

}  // namespace kansu
