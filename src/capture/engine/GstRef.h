/*
 * Move-only owning handles: GOwned holds one pointer and calls its Release function on reset, on
 * reassignment or on destruction. The aliases bind it to the matching GStreamer and GLib unref or
 * free functions. gstAdopt and gstShare build a GstRef from a floating or borrowed object by first
 * taking a reference of their own.
 */
#pragma once

#include <gst/gst.h>

#include <utility>

// Owning handles for GStreamer and GLib objects. The only place that unrefs.

template<typename T, void (*Release)(T *)> class GOwned {
public:
    GOwned() = default;
    // Takes over one reference.
    explicit GOwned(T *p)
        : m_p(p)
    {
    }
    GOwned(const GOwned &) = delete;
    GOwned &operator=(const GOwned &) = delete;
    // A moved-from handle is left empty, so its destructor releases nothing.
    GOwned(GOwned &&o) noexcept
        : m_p(std::exchange(o.m_p, nullptr))
    {
    }
    GOwned &operator=(GOwned &&o) noexcept
    {
        // The self-check keeps a self-move from releasing the pointer it is about to keep.
        if (this != &o)
            reset(std::exchange(o.m_p, nullptr));
        return *this;
    }
    ~GOwned() { reset(); }

    void reset(T *p = nullptr)
    {
        T *old = std::exchange(m_p, p);
        if (old)
            Release(old);
    }
    T *get() const { return m_p; }
    // Hands the reference to the caller, who must then release it.
    T *release() { return std::exchange(m_p, nullptr); }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T *m_p = nullptr;
};

namespace gstref_detail {
inline void unrefObject(GstObject *o)
{
    gst_object_unref(o);
}
inline void unrefCaps(GstCaps *c)
{
    gst_caps_unref(c);
}
inline void unrefMessage(GstMessage *m)
{
    gst_message_unref(m);
}
inline void unrefSample(GstSample *s)
{
    gst_sample_unref(s);
}
inline void unrefBuffer(GstBuffer *b)
{
    gst_buffer_unref(b);
}
inline void unrefEvent(GstEvent *e)
{
    gst_event_unref(e);
}
inline void freeError(GError *e)
{
    g_error_free(e);
}
inline void freeString(gchar *s)
{
    g_free(s);
}
inline void freeStructure(GstStructure *s)
{
    gst_structure_free(s);
}
inline void unrefIterator(GstIterator *i)
{
    gst_iterator_free(i);
}
template<typename T> void unrefAnyObject(T *o)
{
    g_object_unref(o);
}
} // namespace gstref_detail

// A GObject (element, pad, bus, device, discoverer, ...).
template<typename T> using GstRef = GOwned<T, gstref_detail::unrefAnyObject<T>>;

using CapsRef = GOwned<GstCaps, gstref_detail::unrefCaps>;
using MessageRef = GOwned<GstMessage, gstref_detail::unrefMessage>;
using SampleRef = GOwned<GstSample, gstref_detail::unrefSample>;
using BufferRef = GOwned<GstBuffer, gstref_detail::unrefBuffer>;
using EventRef = GOwned<GstEvent, gstref_detail::unrefEvent>;
using ErrorRef = GOwned<GError, gstref_detail::freeError>;
using GStringRef = GOwned<gchar, gstref_detail::freeString>;
using StructureRef = GOwned<GstStructure, gstref_detail::freeStructure>;

// Takes a new reference, sinking a floating one (elements fresh from a factory).
template<typename T> GstRef<T> gstAdopt(T *p)
{
    // ref_sink turns a floating reference into this handle's own, or adds a reference when the
    // object is not floating.
    if (p)
        gst_object_ref_sink(p);
    return GstRef<T>(p);
}

// Takes an additional reference on an object someone else owns.
template<typename T> GstRef<T> gstShare(T *p)
{
    if (p)
        gst_object_ref(p);
    return GstRef<T>(p);
}
