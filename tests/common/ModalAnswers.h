#pragma once

// Answers the modal windows the program shows while a test drives it, as a
// user does: a click through the window system on the button a rule picks.
// It looks from posted calls, which every event loop delivers (a box's own,
// an import's passes; a call still posted goes with the object), and notes
// a window that the click did not close before hiding it itself, so that a
// dead box fails the test instead of hanging it.

#include "app/MenuBar1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QWindow>
#include <functional>

class ModalAnswers : public QObject {
public:
    // The button to click in the modal window, or null to leave it be.
    using Rule = std::function<QAbstractButton*(QWidget* modal)>;

    explicit ModalAnswers(Rule rule) : m_rule(std::move(rule)) { post(); }

    QStringList boxes;  // the texts of the message boxes answered, in order
    int answered = 0;   // windows a click was given to
    int deaf = 0;       // of those, windows the click did not close

private:
    void post()
    {
        QMetaObject::invokeMethod(this, [this] { look(); }, Qt::QueuedConnection);
    }

    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        QWindow* window = modal ? modal->windowHandle() : nullptr;
        if (modal && modal->isVisible() && window && window->isExposed()) {
            if (QAbstractButton* button = m_rule(modal)) {
                ++answered;
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    boxes << box->text();
                const QPoint at = button->mapTo(modal, button->rect().center());
                QTest::mouseClick(window, Qt::LeftButton, {}, at);
                if (modal->isVisible()) {
                    ++deaf;
                    modal->hide();  // ends a dialog's loop without an event that could be dropped too
                }
            }
        }
        post();
    }

    Rule m_rule;
};

// Runs act once from the event loop as soon as ready() holds (asked again
// at every pass); nothing more after it is gone.
class WhenReady : public QObject {
public:
    WhenReady(std::function<bool()> ready, std::function<void()> act) : m_ready(std::move(ready)), m_act(std::move(act))
    {
        post();
    }

private:
    void post()
    {
        QMetaObject::invokeMethod(this, [this] { step(); }, Qt::QueuedConnection);
    }
    void step()
    {
        if (m_done)
            return;
        if (!m_ready()) {
            post();
            return;
        }
        m_done = true;
        m_act();
    }

    std::function<bool()> m_ready;
    std::function<void()> m_act;
    bool m_done = false;
};

// Chooses a menu item as the user does: a click on the menu's title in the
// window's menu bar, then on the item. False when the menu did not open or
// the item was off.
inline bool chooseFromMenu(QMainWindow* window, const char* menuName, const char* itemName)
{
    QMenuBar* bar = window->menuBar();
    QMenu* menu = MenuBar1::instance().menu(QLatin1String(menuName));
    QAction* item = MenuBar1::instance().item(QLatin1String(itemName));
    if (!bar || !menu || !item)
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
        return false;
    if (!item->isEnabled()) {
        menu->close();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return true;
}
