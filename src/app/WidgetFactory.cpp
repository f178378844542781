/*
 * Creates Qt controls that carry the given object name, so findNamed can reach them later by that
 * name. It also keeps a "not built yet" mark in the fw_unbuilt dynamic property, which decides
 * whether setEnabledIfBuilt may touch a control.
 */
#include "app/WidgetFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace WidgetFactory {

namespace {
// Sets the name and returns the same pointer with its own type, so each factory can create, name
// and return a control in one expression.
template<class T> T *named(T *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}
} // namespace

QPushButton *button(
    QWidget *parent, const QString &name, const QString &caption, const QString &hint)
{
    auto *b = named(new QPushButton(caption, parent), name);
    // An empty hint leaves the tool tip unset.
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QCheckBox *check(QWidget *parent, const QString &name, const QString &caption)
{
    return named(new QCheckBox(caption, parent), name);
}

QRadioButton *radio(QWidget *parent, const QString &name, const QString &caption)
{
    return named(new QRadioButton(caption, parent), name);
}

QComboBox *combo(QWidget *parent, const QString &name, bool editable)
{
    auto *c = named(new QComboBox(parent), name);
    c->setEditable(editable);
    return c;
}

QLineEdit *edit(QWidget *parent, const QString &name, const QString &text)
{
    return named(new QLineEdit(text, parent), name);
}

QLabel *label(QWidget *parent, const QString &name, const QString &caption)
{
    return named(new QLabel(caption, parent), name);
}

// setRange comes before setValue so that a value outside the default range is not clamped: a range
// of 0..255 with a value of 200 keeps 200.
QSlider *slider(QWidget *parent, const QString &name, int min, int max, int value)
{
    auto *s = named(new QSlider(Qt::Horizontal, parent), name);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

QGroupBox *group(QWidget *parent, const QString &name, const QString &caption)
{
    return named(new QGroupBox(caption, parent), name);
}

// The mark is set and the control is disabled at once, so an unbuilt control starts out disabled.
void markUnbuilt(QWidget *w)
{
    w->setProperty("fw_unbuilt", true);
    w->setEnabled(false);
}

// Only clears the mark; the control stays disabled until a later setEnabledIfBuilt enables it.
void markBuilt(QWidget *w)
{
    w->setProperty("fw_unbuilt", false);
}

// Null controls and controls still marked unbuilt are left alone. A control that was never marked
// has no such property, which reads as false, so it is switched like any other.
void setEnabledIfBuilt(QWidget *w, bool enabled)
{
    if (w && !w->property("fw_unbuilt").toBool())
        w->setEnabled(enabled);
}

} // namespace WidgetFactory
