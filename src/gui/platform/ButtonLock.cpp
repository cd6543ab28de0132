/*
 * Makes a button read-only by filtering its input events. The filter object, a named child of the
 * button, is itself the lock state: finding it means locked, so no separate flag can disagree with
 * it.
 */
#include "platform/ButtonLock.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

namespace valto {
namespace {

// Installed on a locked button and owned by it; deleting it unlocks.
class ButtonLockFilter : public QObject {
public:
    // The name is what LockOf searches for.
    explicit ButtonLockFilter(QAbstractButton& button) : QObject(&button) { setObjectName(Name()); }
    static QString Name() { return QStringLiteral("ButtonLock"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true stops the event before the button sees it. Setting the state from code
        // sends none of these events, so it still works.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Shortcut: return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Space:
            case Qt::Key_Select:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Left:
            case Qt::Key_Right: return true;
            default: break;  // Tab, Escape and the rest keep their meaning
            }
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

QObject* LockOf(const QAbstractButton& button)
{
    return button.findChild<QObject*>(ButtonLockFilter::Name(), Qt::FindDirectChildrenOnly);
}

}  // namespace

void SetButtonReadOnly(QAbstractButton& button, bool readOnly)
{
    QObject* lock = LockOf(button);
    // Locking twice adds no second filter, so one unlock is enough.
    if (readOnly && !lock) {
        button.installEventFilter(new ButtonLockFilter(button));
    } else if (!readOnly && lock) {
        // Deleted at once, so IsButtonReadOnly is right immediately afterwards.
        delete lock;  // a deleted filter is removed from the button
    }
}

bool IsButtonReadOnly(const QAbstractButton& button)
{
    return LockOf(button) != nullptr;
}

}  // namespace valto
