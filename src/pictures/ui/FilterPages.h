#pragma once

#include "pictures/PictureFilter.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// One page of the effect or colour dialog: its parameters (spin boxes
// named after them) and how they make the page's filter.
struct FilterPage {
    struct Param {
        const char *name;
        const char *caption;
        int minimum;
        int maximum;
        int value;
    };
    QString name;
    QString caption;
    QList<Param> params;
    std::function<std::unique_ptr<PictureFilter>(const QList<int> &values)> make;
};

class FilterPages {
public:
    // Bump map, lens, wave, morphological, rotate.
    static QList<FilterPage> effects();
    // Contrast, HSV, HSL, RGB, user filter, equalize, frequency filter.
    static QList<FilterPage> colours();
};
