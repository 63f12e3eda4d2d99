#pragma once

#include "kit/ui/PaginaComandi.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>

namespace pn::test {

// A window that stands in for a real one behind the page-command component: it records every
// callback in a readable form, in order, and answers each as a test scripts it.
//
// Forms recorded: "Pri 4", "Dop 1:2" (the new state), "Dop 8:nuova" / "Dop 8:vuota" (element 1),
// "Dop 12:scritta" / "Dop 12:non scritta", "Dop 16:cancellata" / "Dop 16:non cancellata",
// "Pri 17:1", "Dop 17:2" (the phase), "Pri 25:1" (the attempt), "Dop 25:2:3022" (attempt and the
// soft error number, 0 when none) or "Dop 25:1:ok".
class PaginaRegistrata : public QWidget, public FinestraPagina
{
public:
    using Risposta = std::function<QVariant(QVariant &pvRit, QVariantList &pvArray)>;

    QStringList chiamate;
    QStringList stati; // the status-bar notes
    int chiusure = 0;
    int menu = 0;
    std::map<OpPagina, Risposta> suPri, suDop;

    QVariant PersPagPri(OpPagina op, QVariant &pvRit, QVariantList &pvArray) override
    {
        QString voce = QStringLiteral("Pri %1").arg(static_cast<int>(op));
        if (op == OpPagina::Duplica || op == OpPagina::ScriviRiga)
            voce += u':' + pvArray.value(1).toString();
        chiamate << voce;
        if (auto it = suPri.find(op); it != suPri.end())
            return it->second(pvRit, pvArray);
        return 0;
    }

    QVariant PersPagDop(OpPagina op, QVariant &pvRit, QVariantList &pvArray) override
    {
        QString voce = QStringLiteral("Dop %1").arg(static_cast<int>(op));
        switch (op) {
        case OpPagina::StatoCambiato:
            voce += u':' + pvArray.value(0).toString();
            break;
        case OpPagina::PaginaVuota:
            voce += pvArray.value(1).toBool() ? QStringLiteral(":nuova") : QStringLiteral(":vuota");
            break;
        case OpPagina::Salva:
            voce += pvArray.value(0).toBool() ? QStringLiteral(":scritta") : QStringLiteral(":non scritta");
            break;
        case OpPagina::Cancella:
            voce += pvArray.value(0).toBool() ? QStringLiteral(":cancellata")
                                              : QStringLiteral(":non cancellata");
            break;
        case OpPagina::Duplica:
            voce += u':' + pvArray.value(1).toString();
            break;
        case OpPagina::ScriviRiga:
            voce += u':' + pvArray.value(1).toString() + u':'
                + (pvArray.value(0).toBool() ? QStringLiteral("ok") : pvArray.value(2).toString());
            break;
        default:
            break;
        }
        chiamate << voce;
        if (auto it = suDop.find(op); it != suDop.end())
            return it->second(pvRit, pvArray);
        return 0;
    }

    void ChiudiFrm() override { ++chiusure; }
    void MenuFrm() override { ++menu; }
    void MessaggioStato(const QString &testo) override { stati << testo; }

    // The callbacks recorded since the last call, and the record emptied.
    QStringList prendi()
    {
        QStringList c = chiamate;
        chiamate.clear();
        return c;
    }
};

} // namespace pn::test
