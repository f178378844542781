#pragma once

#include <QObject>

// The program's playback volume (0..100), shared by every engine instance
// that plays sound. The composition root owns one and hands it around.
class PlaybackVolume : public QObject {
    Q_OBJECT

public:
    explicit PlaybackVolume(QObject *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);

signals:
    void changed(int value);

private:
    int m_value = 100;
};
