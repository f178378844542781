/*
 * Handles common GStreamer chores for the engine: initialising, building and linking elements,
 * waiting for state changes and reading error texts. attachBus installs a sync handler that runs
 * on the posting thread and passes each message to an optional hook. It then posts a queued call,
 * carrying its own message reference, to the receiver's thread. detachBus removes that handler.
 */
#include "GstUtil.h"

#include <QMetaObject>
#include <QPointer>

namespace gstutil {

bool ensureInitialised(QString *error)
{
    GError *raw = nullptr;
    // gst_init_check may be called again after a success, so every caller can simply ask.
    if (gst_init_check(nullptr, nullptr, &raw))
        return true;
    ErrorRef err(raw);
    if (error)
        *error = QStringLiteral("GStreamer cannot start: %1")
                     .arg(err ? QString::fromUtf8(err->message) : QStringLiteral("unknown"));
    return false;
}

GstElement *make(const char *factory, QString *error, const char *name)
{
    GstElement *e = gst_element_factory_make(factory, name);
    if (!e && error)
        *error = QStringLiteral("The GStreamer element \"%1\" is not installed.")
                     .arg(QString::fromUtf8(factory));
    return e;
}

bool addAndLink(GstBin *bin, std::initializer_list<GstElement *> elements, QString *error)
{
    // All elements are added before any link, since gst_element_link needs both elements in the
    // same bin; the bin takes their floating references.
    for (GstElement *e : elements)
        gst_bin_add(bin, e);
    GstElement *previous = nullptr;
    for (GstElement *e : elements) {
        if (previous && !gst_element_link(previous, e)) {
            if (error)
                *error = QStringLiteral("Cannot connect %1 to %2.")
                             .arg(QString::fromUtf8(GST_ELEMENT_NAME(previous)),
                                 QString::fromUtf8(GST_ELEMENT_NAME(e)));
            return false;
        }
        previous = e;
    }
    return true;
}

namespace {

struct BusTarget {
    QPointer<QObject> receiver;
    std::function<void(GstMessage *)> handler;
    std::function<void(GstMessage *)> syncHook;
};

GstBusSyncReply forward(GstBus *, GstMessage *message, gpointer data)
{
    auto *target = static_cast<BusTarget *>(data);
    if (target->syncHook)
        target->syncHook(message);
    QObject *receiver = target->receiver.data();
    if (receiver) {
        // The extra reference belongs to the queued call, whose MessageRef releases it after the
        // handler. The handler is copied so the call does not depend on the BusTarget.
        gst_message_ref(message);
        auto handler = target->handler;
        QMetaObject::invokeMethod(
            receiver,
            [handler, message]() {
                MessageRef owned(message);
                handler(owned.get());
            },
            Qt::QueuedConnection);
    }
    // Messages are never left queued on the bus; when the receiver is gone they are simply
    // dropped.
    return GST_BUS_DROP;
}

void freeTarget(gpointer data)
{
    delete static_cast<BusTarget *>(data);
}

} // namespace

void attachBus(GstElement *pipeline, QObject *receiver, std::function<void(GstMessage *)> handler,
    std::function<void(GstMessage *)> syncHook)
{
    GstRef<GstBus> bus(gst_element_get_bus(pipeline));
    auto *target = new BusTarget { receiver, std::move(handler), std::move(syncHook) };
    // The bus owns the target from here, and freeTarget deletes it when the handler is replaced or
    // the bus is finalised.
    gst_bus_set_sync_handler(bus.get(), forward, target, freeTarget);
}

void detachBus(GstElement *pipeline)
{
    GstRef<GstBus> bus(gst_element_get_bus(pipeline));
    // Replacing the handler with none runs freeTarget on the old target; calls already queued keep
    // their own copy of the handler.
    gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
}

bool setStateAndWait(GstElement *element, GstState state, int timeoutMs, QString *error)
{
    GstStateChangeReturn ret = gst_element_set_state(element, state);
    if (ret == GST_STATE_CHANGE_ASYNC)
        ret = gst_element_get_state(
            element, nullptr, nullptr, static_cast<GstClockTime>(timeoutMs) * GST_MSECOND);
    // A change still ASYNC after the timeout counts as a failure. An error text that is already
    // set is kept.
    if (ret == GST_STATE_CHANGE_FAILURE || ret == GST_STATE_CHANGE_ASYNC) {
        if (error && error->isEmpty()) {
            // Prefer the pipeline's own explanation when it posted one.
            GstRef<GstBus> bus(gst_element_get_bus(element));
            MessageRef msg(gst_bus_pop_filtered(bus.get(), GST_MESSAGE_ERROR));
            *error = msg ? errorText(msg.get())
                : ret == GST_STATE_CHANGE_ASYNC
                ? QStringLiteral("The media pipeline did not start in time.")
                : QStringLiteral("The media pipeline cannot start.");
        }
        return false;
    }
    return true;
}

QString errorText(GstMessage *message)
{
    GError *raw = nullptr;
    gchar *debugRaw = nullptr;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
        gst_message_parse_error(message, &raw, &debugRaw);
    else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_WARNING)
        gst_message_parse_warning(message, &raw, &debugRaw);
    ErrorRef err(raw);
    GStringRef debug(debugRaw);
    return err ? QString::fromUtf8(err->message) : QStringLiteral("Unknown media error.");
}

GstClockTime runningTime(GstElement *pipeline)
{
    GstRef<GstClock> clock(gst_element_get_clock(pipeline));
    if (!clock)
        return 0;
    const GstClockTime now = gst_clock_get_time(clock.get());
    const GstClockTime base = gst_element_get_base_time(pipeline);
    // Clamped at zero so a clock reading before the base time cannot wrap the unsigned result.
    return now > base ? now - base : 0;
}

} // namespace gstutil
