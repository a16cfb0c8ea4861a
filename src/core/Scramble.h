#pragma once

#include <QByteArray>
#include <QtGlobal>

// XORs every byte of text up to its first NUL with key; applied twice it gives the
// text back. It hides the passwords of the connection list.
QByteArray ScrambleText(const QByteArray &text, quint8 key);
// The same with the key of the settings (Settings.ScrambleKey).
QByteArray ScrambleText(const QByteArray &text);
