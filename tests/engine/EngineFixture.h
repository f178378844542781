#pragma once

#include <QImage>
#include <QString>

class CaptureEngine;

// Shared steps of the engine tests: the simulated devices, a short recording.
namespace enginefixture {

int videoDeviceIndex(CaptureEngine &engine, const QString &name);
int audioDeviceIndex(CaptureEngine &engine, const QString &name);

// Connects the simulated camera (input 0 moving, 1 still) and, when audio is
// true, the simulated microphone.
bool connectSimulated(
    CaptureEngine &engine, int width, int height, int fps, int videoInput = 0, bool audio = true);

// Records for about ms milliseconds (the Qt loop keeps running).
bool record(CaptureEngine &engine, const QString &fileName, int ms);

// Keeps the Qt loop running for ms milliseconds.
void runFor(int ms);

// Writes an AVI (Motion JPEG, 160 × 120) whose frame n is a flat grey of
// brightness frameBrightness(n), with a tone when withSound.
bool writeNumberedClip(const QString &fileName, int frames, int fps, bool withSound);
int frameBrightness(int frame);
// The frame number a picture of writeNumberedClip shows (-1: not one of them).
int frameNumberOf(const QImage &picture);

extern const char *const kCamera;
extern const char *const kMicrophone;

} // namespace enginefixture
