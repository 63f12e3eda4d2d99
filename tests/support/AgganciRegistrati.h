#pragma once

#include "app/AgganciProgramma.h"

#include <QStringList>

namespace pn::test {

// Replaces the program's hooks with recorders for its lifetime: every hook called is written into
// `chiamate` ("ApriForm(frmpntest,-1,K1,...)"), and the answers of the hooks that answer come from
// the public fields. Puts the previous hooks back when it goes.
class AgganciRegistrati
{
public:
    AgganciRegistrati()
        : salvati_(ggAgganci())
    {
        AgganciProgramma &a = ggAgganci();
        a.ChiudiForms = [this] {
            chiamate << QStringLiteral("ChiudiForms");
            return chiudiForms;
        };
        a.FinestreCaricate = [this] { return finestreCaricate; };
        a.FormCaricata = [this](const QString &nome) { return caricate.contains(nome, Qt::CaseInsensitive); };
        a.ApriForm = [this](const QString &nome, int16_t stato, const QString &k, const QString &c,
                         const QString &ks, const QString &p) {
            chiamate << QStringLiteral("ApriForm(%1,%2,%3,%4,%5,%6)").arg(nome).arg(stato).arg(k, c, ks, p);
        };
        a.PassaATutte = [this] { chiamate << QStringLiteral("PassaATutte"); };
        a.AggiornaAiutoSeVisibile = [this] { chiamate << QStringLiteral("AggiornaAiuto"); };
        a.FuocoFinestraAttiva = [this] { chiamate << QStringLiteral("FuocoFinestraAttiva"); };
        a.TornaAlMenu = [this] { chiamate << QStringLiteral("TornaAlMenu"); };
        a.TerminaConnessioni = [this](bool r) {
            chiamate << QStringLiteral("TerminaConnessioni(%1)").arg(r ? u"True" : u"False");
        };
        a.ChiudiSplash = [this] { chiamate << QStringLiteral("ChiudiSplash"); };
    }
    ~AgganciRegistrati() { ggAgganci() = salvati_; }

    QStringList chiamate;
    QStringList caricate;
    bool chiudiForms = true;
    int finestreCaricate = 0;

private:
    AgganciProgramma salvati_;
};

} // namespace pn::test
