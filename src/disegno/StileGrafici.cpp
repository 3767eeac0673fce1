/*
 * Shared styling for the program's charts: a flat white background with a bold title, black axes
 * whose labels get only the decimals their tick step needs, and numbers in the run's separator.
 * PreparaAssi connects each axis to AdattaDecimali, so the format follows every range change, a
 * zoom included.
 */
#include "StileGrafici.h"

#include <QChart>
#include <QLocale>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace marvento {

void PreparaGraficoBianco(QChart* grafico)
{
    grafico->setBackgroundRoundness(0);
    grafico->setBackgroundBrush(Qt::white);
    grafico->setBackgroundPen(Qt::NoPen);
    grafico->setDropShadowEnabled(false);
    grafico->setMargins(QMargins(kMargineGrafico, kMargineGrafico, kMargineGrafico, kMargineGrafico));
    QFont fontTitolo = grafico->titleFont();
    fontTitolo.setBold(true);
    fontTitolo.setPointSizeF(22.46987915039062);
    grafico->setTitleFont(fontTitolo);
    grafico->setTitleBrush(Qt::black);
}

void AdattaDecimali(QValueAxis* asse)
{
    // Tick step. For example, 0..10 with 5 ticks gives 2.5, which needs 1 decimal; a step of 1000
    // gives a limit of 0 and so no decimals.
    const double passo = (asse->max() - asse->min()) / std::max(1, asse->tickCount() - 1);
    // A step that is no round number (after a zoom) gets two significant digits.
    const int limite = passo > 0 ? std::clamp(1 - static_cast<int>(std::floor(std::log10(passo))), 0, 6) : 0;
    int decimali = 0;
    // Stops at the first scale where the step is whole. Otherwise it keeps adding decimals up to
    // the limit, for example 2 for a step of 0.333.
    for (double scala = 1; decimali < limite; ++decimali, scala *= 10) {
        const double multiplo = passo * scala;
        if (std::abs(multiplo - std::round(multiplo)) <= 1e-6 * std::max(1.0, std::abs(multiplo)))
            break;
    }
    asse->setLabelFormat(QStringLiteral("%.%1f").arg(decimali));
}

void PreparaAssi(QObject* contesto, std::initializer_list<QValueAxis*> assi)
{
    for (QValueAxis* asse : assi) {
        asse->setTitleBrush(Qt::black);
        asse->setLabelsBrush(Qt::black);
        // Also after a zoom, which changes the range behind our back.
        QObject::connect(asse, &QValueAxis::rangeChanged, contesto, [asse] { AdattaDecimali(asse); });
    }
}

void ImpostaLocaleNumeri(QChart* grafico, char separatore)
{
    // A comma separator takes the Italian locale, any other the C locale. Group separators are
    // left out, so 1000 is never shown as "1.000".
    QLocale numeri = separatore == ',' ? QLocale(QLocale::Italian, QLocale::Italy) : QLocale::c();
    numeri.setNumberOptions(QLocale::OmitGroupSeparator);
    grafico->setLocale(numeri);
    grafico->setLocalizeNumbers(true);
}

} // namespace marvento
