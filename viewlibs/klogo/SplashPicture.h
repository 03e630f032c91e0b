#pragma once

#include <QPixmap>

// The splash picture: the workbench's own drawing, large enough for the status-text band
// (220, 125) .. (width - 10, height - 40).
QPixmap PaintSplashPicture();

// Where KestrixLogo takes its picture from; a null picture makes it fail. Tests swap it to
// stand for a missing picture; null restores the drawing.
using SplashPictureSource = QPixmap (*)();
void SetSplashPictureSource(SplashPictureSource source);
QPixmap LoadSplashPicture();
