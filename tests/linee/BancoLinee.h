#pragma once

// The line-page component on a window with a grid and two boxes over a small table of a fresh
// company database (FatTest: the year, the line number and one text column), on either engine.
// The grid shows the lines of 2026; a line of 2025 stays out of it.

#include "kit/ui/ModelloLinee.h"
#include "kit/ui/PaginaLinee.h"
#include "platform/db/DbConn.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <memory>

namespace pn::test {

// A window behind the component that records every call in order and answers as a test scripts.
// Forms: "Pri 8", "Dop 7:2" (the new state), "Dop 10:ok" / "Dop 10:<reason>" (pvRit),
// "Dop 17:ok", "Pri 17:2" (the lines selected), "Pri 19:2026-3" (the key), "DatRefresh",
// "ChiudiFrm", "MenuFrm".
// The recorded calls a test expects, written as plain literals.
inline QStringList Voci(std::initializer_list<const char *> voci)
{
    QStringList l;
    for (const char *v : voci)
        l << QString::fromUtf8(v);
    return l;
}

class LineeRegistrate : public QWidget, public FinestraLinee
{
public:
    using Risposta = std::function<QVariant(QVariant &pvRit, QVariantList &pvArray)>;

    QStringList chiamate;
    QStringList stati;
    std::map<OpLinee, Risposta> suPri, suDop;
    int16_t anno = 2026;

    QVariant PersLPaPri(OpLinee op, QVariant &pvRit, QVariantList &pvArray) override
    {
        QString voce = QStringLiteral("Pri %1").arg(static_cast<int>(op));
        if (op == OpLinee::Cancella)
            voce += u':' + pvArray.value(0).toString();
        if (op == OpLinee::RigaTolta)
            voce += u':' + pvArray.value(0).toList().value(0).toString() + u'-'
                + pvArray.value(0).toList().value(1).toString();
        chiamate << voce;
        if (auto it = suPri.find(op); it != suPri.end())
            return it->second(pvRit, pvArray);
        return 0;
    }

    QVariant PersLPaDop(OpLinee op, QVariant &pvRit, QVariantList &pvArray) override
    {
        QString voce = QStringLiteral("Dop %1").arg(static_cast<int>(op));
        if (op == OpLinee::StatoCambiato)
            voce += u':' + pvArray.value(0).toString();
        if (op == OpLinee::SalvaRiga || op == OpLinee::Cancella)
            voce += u':' + (pvRit.toString().isEmpty() ? QStringLiteral("ok") : pvRit.toString());
        if (op == OpLinee::RigaTolta)
            voce += u':' + pvArray.value(0).toList().value(0).toString() + u'-'
                + pvArray.value(0).toList().value(1).toString();
        chiamate << voce;
        if (auto it = suDop.find(op); it != suDop.end())
            return it->second(pvRit, pvArray);
        return 0;
    }

    std::vector<CriterioRicerca> criteri; // when set, the lines instead of the year's

    std::vector<CriterioRicerca> PrepSql() override
    {
        if (!criteri.empty())
            return criteri;
        return { CriterioRicerca { QStringLiteral("Anno"), OperatoreRicerca::Uguale, anno } };
    }
    void DatRefresh() override { chiamate << QStringLiteral("DatRefresh"); }
    void ChiudiFrm() override { chiamate << QStringLiteral("ChiudiFrm"); }
    void MenuFrm() override { chiamate << QStringLiteral("MenuFrm"); }
    void MessaggioStato(const QString &testo) override { stati << testo; }

    QStringList prendi()
    {
        QStringList c;
        c.swap(chiamate);
        return c;
    }
};

class ProvaLinee : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        for (const char *r : { "2026, 1, 'A'", "2026, 2, 'B'", "2026, 3, 'C'", "2025, 1, 'Z'" })
            esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES (%1)")
                       .arg(QLatin1String(r)));
        finestra = std::make_unique<LineeRegistrate>();
        griglia = new QTableView(finestra.get());
        contatore = new QLabel(finestra.get());
        numero = new QLineEdit(finestra.get());
        testo = new QLineEdit(finestra.get());
        pagina = std::make_unique<PaginaLinee>(messaggi);
    }

    void TearDown() override
    {
        pagina.reset();
        finestra.reset();
        DbProva::TearDown();
    }

    // Builds the component as a line editor does and forgets the calls of the first reading.
    void collega(int16_t anno = 2026)
    {
        finestra->anno = anno;
        pagina->ImpostaContesto(ctx);
        pagina->ImpostaTabella(QStringLiteral("FatTest"));
        pagina->ImpostaContatore(contatore);
        pagina->ImpostaGriglia(griglia);
        pagina->DefinisciCampo(
            QStringLiteral("NumRif"), numero, QStringLiteral("Riga"), 1, {}, 6, 0, QStringLiteral("0"));
        pagina->DefinisciCampo(
            QStringLiteral("FattAccomp"), testo, QStringLiteral("Descrizione"), 0, {}, 0, -1);
        for (OpLinee op : { OpLinee::NuovaRiga, OpLinee::SalvaRiga, OpLinee::ScriviRiga, OpLinee::Cancella,
                 OpLinee::LineaMostrata, OpLinee::ColoreNormale, OpLinee::RigaTolta, OpLinee::StatoCambiato,
                 OpLinee::ControllaRiga })
            pagina->ChiediEvento(op, true);
        pagina->ImpostaNumerazione(1);
        pagina->Collega(*finestra, conn, chiave);
        finestra->prendi();
    }

    int righe2026()
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM FatTest WHERE Anno = 2026")).toInt();
    }
    QString testoRiga(int n)
    {
        return valore(
            QStringLiteral("SELECT FattAccomp FROM FatTest WHERE Anno = 2026 AND NumRif = %1").arg(n))
            .toString();
    }

    MessaggiScriptati messaggi;
    std::unique_ptr<LineeRegistrate> finestra;
    QTableView *griglia = nullptr;
    QLabel *contatore = nullptr;
    QLineEdit *numero = nullptr;
    QLineEdit *testo = nullptr;
    std::unique_ptr<PaginaLinee> pagina;
};

} // namespace pn::test
