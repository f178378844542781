#pragma once

#include <QImage>
#include <QString>

#include <atomic>
#include <functional>

// One picture edit: an input picture and the filter's parameters in, a new
// picture out. Runs on any thread; reports progress in percent and stops
// early (returning a null picture) once the cancel flag is set. The effect
// and colour dialogs run a filter on a reduced copy for the preview and on
// the whole picture, off the user-interface thread, for Apply.
class PictureFilter {
public:
    using Progress = std::function<void(int percent)>;

    virtual ~PictureFilter() = default;
    virtual QImage apply(
        const QImage &in, const Progress &progress, const std::atomic_bool &cancel) const = 0;
    // The parameters scaled for a reduced copy (sizes in pixels shrink with
    // it, so the preview looks like the result); the default keeps them.
    virtual void scaleFor(double factor) { Q_UNUSED(factor); }

protected:
    // Calls row(y, in, out) for every row of a 32-bit copy of in; false
    // when cancelled.
    static bool eachRow(const QImage &in, QImage &out, const Progress &progress,
        const std::atomic_bool &cancel,
        const std::function<void(int y, const QRgb *in, QRgb *out)> &row);
    static QImage working(const QImage &in);
};
