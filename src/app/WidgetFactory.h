#pragma once

#include <QObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

// Creates named controls (objectName = the control's name) and finds them.
namespace WidgetFactory {

QPushButton *button(
    QWidget *parent, const QString &name, const QString &caption, const QString &hint = {});
QCheckBox *check(QWidget *parent, const QString &name, const QString &caption);
QRadioButton *radio(QWidget *parent, const QString &name, const QString &caption);
QComboBox *combo(QWidget *parent, const QString &name, bool editable = false);
QLineEdit *edit(QWidget *parent, const QString &name, const QString &text = {});
QLabel *label(QWidget *parent, const QString &name, const QString &caption);
QSlider *slider(QWidget *parent, const QString &name, int min, int max, int value);
QGroupBox *group(QWidget *parent, const QString &name, const QString &caption);

// A control whose feature is not built yet stays disabled: enabling code
// skips it until the feature marks it built.
void markUnbuilt(QWidget *w);
void markBuilt(QWidget *w);
void setEnabledIfBuilt(QWidget *w, bool enabled);

} // namespace WidgetFactory

// Finds a named descendant, or null.
template<class T = QWidget> T *findNamed(const QObject *root, const QString &name)
{
    return root ? root->findChild<T *>(name) : nullptr;
}
