/*
 * Reads the system locale's decimal symbol as a single character for the rest of the program.
 */
#include "SeparatoreSistema.h"

#include <QLocale>
#include <QString>

namespace marvento {

char SeparatoreDecimaleDiSistema()
{
    const QString simbolo = QLocale::system().decimalPoint();
    // Only a single printable ASCII symbol other than a space is taken; anything else falls back
    // to '.'.
    if (simbolo.size() == 1 && simbolo.at(0).unicode() > 0x20 && simbolo.at(0).unicode() < 0x7F)
        return static_cast<char>(simbolo.at(0).unicode());
    return '.';
}

} // namespace marvento
