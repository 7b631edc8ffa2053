/*
 * Drives the shown main window with synthetic mouse, key and wheel events, and checks popups,
 * dragging, restore, the busy pointer, the width of notification-menu items, and how
 * MessageBoxSink places and labels its boxes. WindowInteractionTest builds on WindowFixture:
 * shownWindow starts and shows the window, send builds a mouse event whose global position can be
 * taken from a given window origin, and settle makes closed popups actually disappear. Modal boxes
 * are handled by a zero-delay QTimer, which runs inside the box's own event loop, reads the box,
 * then closes it so the blocking call returns.
 */
#include <QAbstractButton>
#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "app/qt/tray_menus.h"
#include "dialogs/qt/menu_dlg.h"
#include "platform/qt/message_box_sink.h"
#include "platform/qt/screen_area.h"
#include "qt/window_fixture.h"
#include "skin/qt/main_page_view.h"

// The main window under a user's hands: clicks right after a popup closed, popups at the
// window's real place, taps that do not move the window, a restore that repaints, the
// busy pointer during Apply, the notification menu's whole texts, messages in the middle
// of the screen.
namespace gm::test {
namespace {

// Integer division rounds down: left 10 and width 5 give x = 12.
QPoint centre(const SkinButton& b) {
    return {b.left + b.width / 2, b.top + b.height / 2};
}

class WindowInteractionTest : public WindowFixture {
protected:
    // The window, started and shown at a place of its own on the screen.
    CKVR_GMouseDlg& shownWindow(QPoint at = QPoint(200, 150)) {
        // makeWindow first drops any earlier window, session and link.
        CKVR_GMouseDlg& window = makeWindow();
        EXPECT_TRUE(window.OnInitDialog());
        window.move(at);
        window.show();
        // Lets the move and the show take effect before the test sends any event.
        QCoreApplication::processEvents();
        return window;
    }
    // The dynamic_cast to a reference throws std::bad_cast if the current page view is not a
    // MainPageView.
    MainPageView& view() { return dynamic_cast<MainPageView&>(m_window->pageView()); }
    const SkinButton& mainEntry(int e) { return m_window->layouts().main.button(e); }

    // A mouse event as the window system delivers it: the global position is where the
    // window really is (origin), whatever the toolkit believes.
    void send(QEvent::Type type, QPoint local, Qt::MouseButtons held = Qt::NoButton,
              std::optional<QPoint> origin = std::nullopt) {
        // A move carries no button; a press or a release names the left button, and held gives the
        // buttons down after the event.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // By default the origin is where the toolkit believes the window is; passing origin sets
        // the global position independently of it.
        const QPoint global = local + origin.value_or(m_window->mapToGlobal(QPoint(0, 0)));
        QMouseEvent event(type, QPointF(local), QPointF(global), button, held, Qt::NoModifier);
        // sendEvent delivers synchronously, so the window's reaction is complete when send
        // returns.
        QCoreApplication::sendEvent(m_window.get(), &event);
    }
    void tap(QPoint local) {
        send(QEvent::MouseButtonPress, local, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, local);
    }
    // A point of the main page that no entry covers, inside the window's shape.
    QPoint emptyPoint() {
        const MainLayouts& layouts = m_window->layouts();
        // Searches a grid with a step of 7 px, keeping 80 px from every edge of the window.
        for (int y = 80; y < m_window->height() - 80; y += 7) {
            for (int x = 80; x < m_window->width() - 80; x += 7) {
                // The point must hit no entry and also lie inside the shaped window, so that a
                // press there falls on the window background.
                if (layouts.main.hitTest(x, y, 0, 50) == kNoEntry && m_window->regions().window.contains(QPoint(x, y))) {
                    return {x, y};
                }
            }
        }
        // ADD_FAILURE does not stop the test; the caller then gets (0, 0).
        ADD_FAILURE() << "no empty point";
        return {};
    }
    CMenuDlg* openMenu() {
        // Popups are child CMenuDlg widgets of the window, and only a visible one counts as open.
        const auto menus = m_window->findChildren<CMenuDlg*>();
        for (CMenuDlg* menu : menus) {
            if (menu->isVisible()) return menu;
        }
        return nullptr;
    }
    void settle() {
        QCoreApplication::processEvents();
        // processEvents does not perform deferred deletions, so they are flushed explicitly; the
        // final processEvents then handles whatever those deletions posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

TEST_F(WindowInteractionTest, ApplyRightAfterAPopupClosedActsWithoutAMove) {
    shownWindow();
    m_session->currentProfile() = 1;  // no warning
    const QPoint slot = centre(mainEntry(21));
    send(QEvent::MouseMove, slot);
    tap(slot);
    CMenuDlg* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The pointer goes to Apply over the menu's choice; the window sees no move on the way.
    const QPoint apply = centre(mainEntry(3));
    // Only the real cursor moves; since all events are synthetic, the window receives no move
    // event on the way.
    QCursor::setPos(m_window->mapToGlobal(apply));
    // Two pixels below the top of row 3 lies inside that row; choosing it sets the slot to {3, 0}.
    const QPoint row(menu->width() / 2, menu->menuGeometry().rowTop(3) + 2);
    // Move, press and release go straight to the menu, as a click on its row.
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
        QMouseEvent event(type, QPointF(row), QPointF(menu->mapToGlobal(row)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &event);
    }
    settle();
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_EQ(m_session->config().assignment(1, 1), (ButtonAssignment{3, 0}));
    // Hover must come from the cursor placed over Apply (entry 3), though no move event reached
    // the window.
    EXPECT_EQ(view().controller().state().hoverMain, 3) << "hover follows the pointer once the menu closed";
    const int applied = m_mouse.applyCount();
    tap(apply);
    // One tap on Apply makes exactly one apply on the mouse, and opens no menu.
    EXPECT_EQ(m_mouse.applyCount(), applied + 1);
    EXPECT_EQ(openMenu(), nullptr) << "the press did not reopen the slot's menu";
}

TEST_F(WindowInteractionTest, PopupsOpenFromTheWindowsRealPositionOnTheScreen) {
    // The large screen area leaves room for the menu just below the slot.
    ScopedScreenArea area(QRect(0, 0, 2560, 1600));
    shownWindow(QPoint(0, 0));
    m_session->currentProfile() = 1;
    // The window manager placed the window at (400, 300) and the toolkit has not heard yet.
    const QPoint real(400, 300);
    const SkinButton& slot = mainEntry(21);
    const QPoint p = centre(slot);
    // With origin (400, 300) the global position is local plus (400, 300), while the toolkit still
    // places the window at (0, 0).
    send(QEvent::MouseMove, p, Qt::NoButton, real);
    send(QEvent::MouseButtonPress, p, Qt::LeftButton, real);
    send(QEvent::MouseButtonRelease, p, Qt::NoButton, real);
    CMenuDlg* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The menu opens one pixel right of the slot's left edge and just below its bottom, measured
    // from the real origin.
    EXPECT_EQ(menu->pos(), real + QPoint(slot.left + 1, slot.top + slot.height));

    // The warning before the only primary click of profile 0 changes: centred on the
    // window where it really is.
    m_session->currentProfile() = 0;
    const QPoint first = centre(mainEntry(20));
    // Precondition: the code of profile 0, button 0 is 1; the test treats changing it as changing
    // the only primary click, which shows the warning.
    ASSERT_EQ(m_session->config().assignment(0, 0).code, 1);
    QRect warning;
    // The timer fires inside the warning's modal loop, which the release below starts; closing the
    // box lets that release return.
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            warning = box->geometry();
            box->close();
        }
    });
    send(QEvent::MouseMove, first, Qt::NoButton, real);
    send(QEvent::MouseButtonPress, first, Qt::LeftButton, real);
    send(QEvent::MouseButtonRelease, first, Qt::NoButton, real);
    // An invalid rectangle means no modal box was active when the timer fired.
    ASSERT_TRUE(warning.isValid());
    const QPoint windowCentre = QRect(real, m_window->size()).center();
    // Two pixels of tolerance allow for rounding when the box is centred.
    EXPECT_NEAR(warning.center().x(), windowCentre.x(), 2);
    EXPECT_NEAR(warning.center().y(), windowCentre.y(), 2);
}

TEST_F(WindowInteractionTest, ATapOnEmptySpaceNeverMovesTheWindow) {
    CKVR_GMouseDlg& window = shownWindow(QPoint(300, 200));
    const QPoint empty = emptyPoint();
    const QPoint start = window.pos();
    // A tap with a jitter below the drag distance.
    send(QEvent::MouseButtonPress, empty, Qt::LeftButton);
    // A jitter of (1, 1) stays below the drag distance, so the press and release count as a tap.
    send(QEvent::MouseMove, empty + QPoint(1, 1), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, empty + QPoint(1, 1));
    EXPECT_EQ(window.pos(), start);
    // Nothing follows the pointer afterwards, button up or down.
    send(QEvent::MouseMove, empty + QPoint(60, 40));
    // The move claims a held button, but no press came after the release, so no drag starts.
    send(QEvent::MouseMove, empty + QPoint(80, 40), Qt::LeftButton);
    EXPECT_EQ(window.pos(), start);

    // A real drag moves it with the pointer, and the release ends the move.
    send(QEvent::MouseButtonPress, empty, Qt::LeftButton);
    // The global position is start plus the local point, so the window follows the pointer's
    // movement of (30, 20).
    send(QEvent::MouseMove, empty + QPoint(30, 20), Qt::LeftButton, start);
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
    send(QEvent::MouseButtonRelease, empty, Qt::NoButton, start + QPoint(30, 20));
    const QPoint moved = window.pos();
    send(QEvent::MouseMove, empty + QPoint(50, 50));
    // After the release, moves no longer carry the window along.
    EXPECT_EQ(window.pos(), moved);
}

TEST_F(WindowInteractionTest, RestoreRepaintsTheWholeWindowWithTheHoverOfThePointer) {
    CKVR_GMouseDlg& window = shownWindow(QPoint(100, 100));
    // Entry 0 is the minimise button, whose tooltip is checked as "Minimize" below.
    const QPoint minimise = centre(mainEntry(0));
    send(QEvent::MouseMove, minimise);
    tap(minimise);
    ASSERT_TRUE(processUntil([&] { return window.isMinimized(); }));
    // The pointer rests on a tab when the window comes back (within the test screen).
    const QPoint tab = centre(mainEntry(7));
    QCursor::setPos(window.mapToGlobal(tab));
    // Records the frame count so the wait can require a new paint after the restore.
    const auto frames = window.paintedFrames();
    window.OnSysCommand(SC_RESTORE);
    ASSERT_TRUE(processUntil([&] { return !window.isMinimized() && window.paintedFrames() > frames; }));
    settle();
    // Hover is taken again from the pointer's current position, not kept from the minimise tap.
    EXPECT_EQ(view().controller().state().hoverMain, 7) << "the entry under the pointer, not the minimise button";
    // The press of the minimise tap must not remain recorded as held.
    EXPECT_FALSE(view().controller().state().buttonHeld);
}

TEST_F(WindowInteractionTest, ApplyShowsTheBusyPointerWhileTheDownloadRuns) {
    shownWindow();
    std::vector<Qt::CursorShape> seen;
    // Exchanges may run on other threads; only those on the GUI thread are checked, because the
    // override cursor is read there.
    QThread* ui = QThread::currentThread();
    m_mouse.setExchangeObserver([&](const FeatureExchange&) {
        if (QThread::currentThread() == ui) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            // A missing override cursor is recorded as the arrow, so it fails the WaitCursor
            // check.
            seen.push_back(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
        }
    });
    const QPoint apply = centre(mainEntry(3));
    send(QEvent::MouseMove, apply);
    tap(apply);
    // Clears the observer before the captured vector leaves scope.
    m_mouse.setExchangeObserver({});
    ASSERT_FALSE(seen.empty());
    for (Qt::CursorShape shape : seen) {
        EXPECT_EQ(shape, Qt::WaitCursor);
    }
    // The tap returns after the download, and by then the override cursor must be removed.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the pointer comes back afterwards";
}

TEST_F(WindowInteractionTest, EscapeAndTheLossOfTheFocusClosePopups) {
    CKVR_GMouseDlg& window = shownWindow();
    m_session->currentProfile() = 1;
    const QPoint slot = centre(mainEntry(21));
    send(QEvent::MouseMove, slot);
    tap(slot);
    ASSERT_NE(openMenu(), nullptr);
    // Escape goes to the main window, not to the popup.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &escape);
    settle();
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_FALSE(window.isEnded()) << "Escape closes popups, never the window";

    window.activateWindow();
    // The result is ignored; activation may not happen offscreen, and the wait lasts at most 500
    // ms.
    processUntil([&] { return window.isActiveWindow(); }, 500);
    tap(slot);
    ASSERT_NE(openMenu(), nullptr);
    QWidget other;  // another program's window taking the focus
    other.show();
    other.activateWindow();
    // settle runs inside the condition, so on each poll the closed popup is actually deleted
    // before openMenu looks for it.
    EXPECT_TRUE(processUntil([&] {
        settle();
        return openMenu() == nullptr;
    }));
}

TEST_F(WindowInteractionTest, TheWheelOverASliderAndTooltipsOfIconButtons) {
    CKVR_GMouseDlg& window = shownWindow();
    EXPECT_EQ(window.pageView().tooltipAt(centre(mainEntry(0))), QStringLiteral("Minimize"));
    EXPECT_EQ(window.pageView().tooltipAt(centre(mainEntry(2))), QStringLiteral("Close to the notification area"));
    view().showPage(kPageAdvanced);
    // Starting from 4, one wheel notch up (an angle delta of 120) must raise the speed to 5.
    m_session->config().pointerSpeed = 4;
    const QPoint slider = centre(window.layouts().advanced.button(1));
    QWheelEvent wheel(QPointF(slider), QPointF(window.mapToGlobal(slider)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &wheel);
    EXPECT_EQ(m_session->config().pointerSpeed, 5);
}

TEST_F(WindowInteractionTest, NotificationMenuItemsAreWideEnoughForTheirWholeText) {
    CKVR_GMouseDlg& window = shownWindow();
    // Both languages are checked, because OnLanguageChanged rebuilds the menu texts.
    for (int language : {1, 0}) {
        m_session->uiLanguage() = language;
        window.OnLanguageChanged();
        QMenu* menu = window.trayMenu().GetSubMenu(0);
        ASSERT_NE(menu, nullptr);
        // adjustSize makes actionGeometry reflect the texts just set.
        menu->adjustSize();
        const QFontMetrics metrics(menu->font());
        for (QAction* action : menu->actions()) {
            // Each item must be more than 10 px wider than its text's advance in the menu's font.
            const int needed = 10 + metrics.horizontalAdvance(action->text());
            EXPECT_GT(menu->actionGeometry(action).width(), needed) << action->text().toStdString();
        }
    }
}

TEST(MessagePlacementTest, WithoutAShownOwnerAMessageOpensInTheMiddleOfTheScreen) {
    qtApp();
    ScopedScreenArea area(QRect(0, 0, 1280, 800));
    // Since the owner is not shown, the box centres on the 1280×800 screen, at (640, 400).
    QWidget owner;  // the main window before it is shown, at (0, 0)
    owner.resize(1000, 700);
    MessageBoxSink sink;
    sink.setOwner(&owner);
    QRect shown;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            // frameGeometry includes the window frame, so the centre is that of the whole box.
            shown = box->frameGeometry();
            box->close();
        }
    });
    sink.showMessage(u"Please plug-in【Mouse】USB Mouse", u"Mouse");
    ASSERT_TRUE(shown.isValid());
    EXPECT_NEAR(shown.center().x(), 640, 2);
    EXPECT_NEAR(shown.center().y(), 400, 2);
}

TEST(MessagePlacementTest, TheCaptionFollowsTheLanguageAndIsNotCut) {
    qtApp();
    MessageBoxSink sink;
    int language = 0;
    // The caption source captures language by reference, so each box reads the current value.
    sink.setCaptionSource([&] { return std::u16string(language == 1 ? u"The Mouse Settings Program" : u"鼠标设置程序，游戏鼠标"); });
    sink.setEnglishSource([&] { return language == 1; });
    for (const int lang : {0, 1}) {
        language = lang;
        QString title;
        int width = 0;
        int needed = 0;
        QTimer::singleShot(0, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                title = box->windowTitle();
                width = box->width();
                // The width the caption needs in the box's font, as captionWidth gives it.
                needed = captionWidth(title, box->font());
                box->close();
            }
        });
        sink.showMessage(u"Error!", {});
        EXPECT_EQ(title, lang == 1 ? QStringLiteral("The Mouse Settings Program") : QStringLiteral("鼠标设置程序，游戏鼠标"));
        EXPECT_GE(width, needed) << "a short text does not cut the caption";
    }
}

TEST(MessagePlacementTest, AQuestionIsAnsweredWithTheButtonsOfTheLanguage) {
    qtApp();
    MessageBoxSink sink;
    bool english = true;
    sink.setEnglishSource([&] { return english; });
    // Clicking Ok must make confirm return true, and Cancel false.
    for (const bool ok : {true, false}) {
        QStringList texts;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                for (QAbstractButton* b : box->buttons()) texts << b->text();
                box->button(ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
            }
        });
        EXPECT_EQ(sink.confirm(u"Delete?", u"Mouse"), ok);
        EXPECT_TRUE(texts.contains(QStringLiteral("Cancel")));
    }
    english = false;
    QStringList texts;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            for (QAbstractButton* b : box->buttons()) texts << b->text();
            box->button(QMessageBox::Cancel)->click();
        }
    });
    EXPECT_FALSE(sink.confirm(u"删除?", u"Mouse"));
    // With english false, the Cancel button shows the Chinese text.
    EXPECT_TRUE(texts.contains(QStringLiteral("取消")));
}

}  // namespace
}  // namespace gm::test
