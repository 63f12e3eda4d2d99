#pragma once

// The journal's entry list as the list-command component sees its window, for the list
// benchmarks: the list's own statement and columns, and its special filters.

#include "contesto/Messaggi.h"
#include "kit/ui/ComandiLista.h"
#include "lista/QueryListaTestate.h"
#include "platform/db/Dialetto.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <vector>

namespace pn::banco {

inline const TabelleLista GiornaleBanco { QStringLiteral("MovPnTes"), QStringLiteral("MovPnDett"),
    QStringLiteral("MovPnIva") };

class ListaBanco : public FinestraLista
{
public:
    explicit ListaBanco(const Dialetto &d)
        : dialetto(d)
    { }
    ComposizioneLista PrepSql(const QString &psWhere) override
    {
        colonne = ColonneListaTestate(GiornaleBanco, {}, dialetto);
        return ComposizioneListaTestate(GiornaleBanco, colonne, psWhere, {});
    }
    bool VerSelez() override { return true; }
    QString PersListaVarie(int16_t, const CampoFiltro &campo, const QVariantList &p) override
    {
        return CondizioneSpeciale(campo.campo, p.value(1).toString(), GiornaleBanco, p.value(0).toString());
    }
    void PersColonne() override { }
    void ChiudiFrm() override { }
    void MenuFrm() override { }
    void TornaChiamante() override { }
    const Dialetto &dialetto;
    std::vector<ColonnaLista> colonne;
};

// The list-command component over the journal's headers as the window sets it up, its years in
// the filters "Anno" and "AnnoA"; a benchmark adds the columns of its other filters.
struct ComandiListaBanco
{
    ComandiListaBanco(Azienda &a, int annoDa, int annoA)
        : finestra(a.conn.dialetto(a.chiave))
        , comandi(MessaggiProgramma())
    {
        comandi.CollegaForm(finestra);
        comandi.ImpostaTabella(QStringLiteral("MovPnTes"));
        comandi.ImpostaDatabase(a.conn, a.chiave);
        comandi.ImpostaGriglia(&griglia);
        comandi.ImpostaColonnaChiave({ QStringLiteral("Anno"), QStringLiteral("NumReg") });
        comandi.DefinisciColonna(QStringLiteral("Anno"), &anno, QStringLiteral(">="), 3);
        comandi.DefinisciColonna(QStringLiteral("Anno"), &this->annoA, QStringLiteral("<="), 3, true);
        comandi.ImpostaFiltro(QStringLiteral("Anno"), QString::number(annoDa));
        comandi.ImpostaFiltro(QStringLiteral("AnnoA"), QString::number(annoA));
    }

    ListaBanco finestra;
    ComandiLista comandi;
    QTableView griglia;
    QLineEdit anno, annoA;
};

// The plain columns of the list's headers, as the floor's SELECT reads them.
inline const QString ColonneNudeTestate = QStringLiteral(
    "Anno, NumReg, DataReg, Causale, PreProt, NumProt, DataProt, PreDoc, NumDoc, DataDoc, DescrAgg, "
    "StatoGio, StatoIva, PeriodoIva, AnnoIva, OperazRilev, Contratto, BlackList, Moneta");
inline constexpr int NumColonneNudeTestate = 19;

// Every value of every row of the floor's executed page read; the rows read.
inline int LeggiPaginaNuda(QSqlQuery &q)
{
    int righe = 0;
    while (q.next()) {
        ++righe;
        for (int c = 0; c < NumColonneNudeTestate; ++c)
            benchmark::DoNotOptimize(q.value(c));
    }
    q.finish();
    return righe;
}

} // namespace pn::banco
