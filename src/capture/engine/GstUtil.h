#pragma once

#include "GstRef.h"

#include <QObject>
#include <QString>

#include <functional>

namespace gstutil {

// Initialises GStreamer once; false (with the reason) when it cannot run.
bool ensureInitialised(QString *error);

// A new element from a factory (floating reference, for gst_bin_add);
// nullptr with a clear message when the plugin is missing.
GstElement *make(const char *factory, QString *error, const char *name = nullptr);

// Adds the elements to the bin and links them in order. False when a link
// fails (the elements stay in the bin).
bool addAndLink(GstBin *bin, std::initializer_list<GstElement *> elements, QString *error);

// Delivers the bus's messages to handler on receiver's thread (queued). The
// handler is dropped together with receiver. Call detachBus before the
// pipeline goes away.
// syncHook, when given, first sees each message on the thread that posts it
// (to react before the streaming thread goes on); it must not touch QObjects.
void attachBus(GstElement *pipeline, QObject *receiver, std::function<void(GstMessage *)> handler,
    std::function<void(GstMessage *)> syncHook = {});
void detachBus(GstElement *pipeline);

// Sets the state and waits at most timeoutMs for it to be reached.
bool setStateAndWait(GstElement *element, GstState state, int timeoutMs, QString *error);

// Text of an error message posted on a bus.
QString errorText(GstMessage *message);

// Running time of the pipeline's clock now (0 when not running).
GstClockTime runningTime(GstElement *pipeline);

} // namespace gstutil
