/*
 * Makes F1 emit activated(). It first grabs the key on the X11 root window; it falls back to an
 * application-wide QShortcut on the window when there is no X11 connection, no keycode for F1, or
 * a failed grab. While a grab is held, the object filters native events and consumes the matching
 * key presses. ungrab, which the destructor runs, releases every modifier variant and removes the
 * filter.
 */
#include "app/GlobalHotKey.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QShortcut>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr xcb_keysym_t kKeysymF1 = 0xffbe;
// Grab with and without Caps Lock and Num Lock so they do not get in the way.
constexpr uint16_t kModifierVariants[]
    = { 0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 };

xcb_connection_t *x11Connection()
{
    // This is null on platforms that are not X11, which sends registerF1 down the shortcut path.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_keycode_t keycodeFor(xcb_connection_t *c, xcb_keysym_t sym)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto cookie = xcb_get_keyboard_mapping(c, setup->min_keycode, count);
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
        xcb_get_keyboard_mapping_reply(c, cookie, nullptr), &std::free);
    if (!reply)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int per = reply->keysyms_per_keycode;
    // Keysyms come keysyms_per_keycode to a keycode; with 7 per keycode, entry 15 (k 2, i 1)
    // belongs to keycode min_keycode + 2.
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < per; ++i)
            if (syms[k * per + i] == sym)
                return static_cast<xcb_keycode_t>(setup->min_keycode + k);
    // 0 means not found; X never uses keycode 0, so callers can test the result as false.
    return 0;
}

} // namespace

GlobalHotKey::GlobalHotKey(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

GlobalHotKey::~GlobalHotKey()
{
    ungrab();
}

void GlobalHotKey::registerF1()
{
    if (xcb_connection_t *c = x11Connection()) {
        const xcb_keycode_t code = keycodeFor(c, kKeysymF1);
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        if (code && screen) {
            bool grabbed = true;
            for (uint16_t mods : kModifierVariants) {
                // xcb_request_check waits for the reply to each grab, so any failure is known
                // before the loop moves on.
                auto cookie = xcb_grab_key_checked(
                    c, 1, screen->root, mods, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
                if (xcb_generic_error_t *err = xcb_request_check(c, cookie)) {
                    std::free(err); // someone else holds F1
                    grabbed = false;
                }
            }
            if (grabbed) {
                m_keycode = code;
                m_root = screen->root;
                QCoreApplication::instance()->installNativeEventFilter(this);
                return;
            }
            // A partial grab is released for all four variants before falling back, so no modifier
            // combination stays grabbed.
            for (uint16_t mods : kModifierVariants)
                xcb_ungrab_key(c, code, screen->root, mods);
        }
    }
    m_shortcut = new QShortcut(QKeySequence(Qt::Key_F1), m_window);
    m_shortcut->setContext(Qt::ApplicationShortcut);
    connect(m_shortcut, &QShortcut::activated, this, &GlobalHotKey::activated);
}

void GlobalHotKey::ungrab()
{
    // Nothing was grabbed on the shortcut path, so there is nothing to release.
    if (!m_keycode)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (xcb_connection_t *c = x11Connection()) {
        for (uint16_t mods : kModifierVariants)
            xcb_ungrab_key(c, static_cast<xcb_keycode_t>(m_keycode), m_root, mods);
        xcb_flush(c);
    }
    m_keycode = 0;
}

bool GlobalHotKey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // Clearing the high bit also matches key presses that other clients sent.
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
    if (key->detail != m_keycode || key->event != m_root)
        return false;
    emit activated();
    // Returning true keeps the grabbed press from reaching Qt's own key handling.
    return true;
}
