// The application-wide look: right to left, Persian locale and a Persian font.
#pragma once

class QApplication;
class QString;

void applyApplicationLook(QApplication &app);
// The font family that renders Persian text and digits well.
QString persianFontFamily();
