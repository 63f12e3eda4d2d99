#pragma once

// The general-ledger lines editor offscreen over a fresh company database, on either engine:
// a small chart of accounts (a cash account, a customer, a supplier, a cost account that wants a
// cost centre), the progressives of the cash account for 2026 and an in-memory host. The entry
// is 2026/7 of the journal archive.

#include "contesto/Contesto.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "kit/ui/PaginaLinee.h"
#include "righe/frmPNDettDiv.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"
#include "support/AiutiProva.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"
#include "support/StatoProgramma.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace pn::test {

inline constexpr const char *Cassa = "01-01-001";
inline constexpr const char *Cliente = "05-01-001";
inline constexpr const char *Fornitore = "06-01-001";
inline constexpr const char *Costo = "07-01-001";
inline constexpr const char *Banca = "01-02-001";

class ProvaDettDiv : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        stato = std::make_unique<StatoProgramma>();
        // The decode library, as the program always has it.
        AvviaAiuti(libreria, host, gContesto(), conn, chiave);
        ctx.ggMenuClient = &host;
        ctx.ImpostaMonetaDitta(ctx.gsMonetaDitta);
        for (const char *r :
            { "'01', '01', '001', 'Cassa', '1', '', 'N', ''", "'01', '02', '001', 'Banca', '1', '', 'N', ''",
                "'05', '01', '001', 'Rossi Spa', '3', 'paga a 60 giorni', 'N', ''",
                "'06', '01', '001', 'Bianchi Srl', '2', '', 'N', ''",
                "'07', '01', '001', 'Spese varie', '1', '', 'S', ''" })
            esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, NoteCF, "
                                  "CdcObblig, CDC) VALUES (%1)")
                       .arg(QLatin1String(r)));
        esegui(QStringLiteral(
            "INSERT INTO CentriDiCosto (CentroDiCosto, Descrizione) VALUES ('AM', 'Amministrazione')"));
        esegui(QStringLiteral(
            "INSERT INTO PdcProg (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto, "
            "SaldoIniziale, ProgrDare, ProgrAvere) VALUES (2026, '1', '01', '01', '001', 1000, 250, 400)"));
        host.ImpostaParametro(QStringLiteral("CauCon.GruppoCassaCont"), QStringLiteral("01"));
        host.ImpostaParametro(QStringLiteral("CauCon.MastroCassaCont"), QStringLiteral("01"));
        host.ImpostaParametro(QStringLiteral("CauCon.ContoCassaCont"), QStringLiteral("001"));
    }

    void TearDown() override
    {
        f.reset();
        bloccoEditore.reset();
        stato.reset(); // gives the process its own library back
        DbProva::TearDown();
    }

    // A working line of the entry: number, account, side, amounts (entry and management currency).
    void riga(int n, const char *conto, const char *lato, const char *impMon, const char *imp = nullptr,
        const char *tipo = "1")
    {
        const QString c = QString::fromLatin1(conto).remove(u'-');
        esegui(QStringLiteral(
            "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia, TipoPartita, "
            "GruppoPartita, MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, DescrAgg) "
            "VALUES (2026, 7, %1, %1, 0, '%2', '%3', '%4', '%5', '%6', %7, %8, 'riga %1')")
                   .arg(n)
                   .arg(QLatin1String(tipo), c.left(2), c.mid(2, 2), c.mid(4), QLatin1String(lato),
                       QLatin1String(impMon), QLatin1String(imp ? imp : impMon)));
    }

    // The editor, its members set as the header sets them, loaded.
    frmPNDettDiv &apri(const std::function<void(frmPNDettDiv &)> &imposta = {})
    {
        f = std::make_unique<frmPNDettDiv>(ctx);
        f->osAnno = 2026;
        f->osNumReg = 7;
        f->osMoneta = ctx.gsMonetaDitta;
        if (imposta)
            imposta(*f);
        if (f->osRecLock.isEmpty() && !f->oBlocchi)
            tieniMovimento(*f);
        f->Carica();
        f->ImpostaAbilRW(1);
        return *f;
    }

    // The entry held by its lock, as the header hands it over to the editor, for a test that gives
    // none: every write of the lines finds it.
    void tieniMovimento(frmPNDettDiv &d)
    {
        if (!bloccoEditore)
            bloccoEditore = std::make_unique<ComLock>(ctx, messaggi);
        if (!bloccoEditore->PassoTenuto(handleEditore, QStringLiteral("C"), d.osAnno, d.osNumReg)) {
            EXPECT_TRUE(BloccaNuovoMov(*bloccoEditore, QStringLiteral("C"), d.osAnno, d.osNumReg, handleEditore));
        }
        d.oBlocchi = bloccoEditore.get();
        d.osRecLock = handleEditore;
    }

    // RigLiv of the entry's lines in line order.
    std::vector<int> ordine()
    {
        std::vector<int> r;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT RigLiv FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7 ORDER BY RigReg"));
        while (q.next())
            r.push_back(q.value(0).toInt());
        return r;
    }
    std::vector<int> numeri()
    {
        std::vector<int> r;
        QSqlQuery q = conn.Interroga(chiave,
            QStringLiteral(
                "SELECT RigReg FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7 ORDER BY RigReg"));
        while (q.next())
            r.push_back(q.value(0).toInt());
        return r;
    }
    int segnate()
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE CopiaTaglia <> 0")).toInt();
    }
    // Selects grid rows (from 0) as the operator would with Ctrl.
    void seleziona(std::initializer_list<int> righe)
    {
        QItemSelectionModel *s = f->dbgRiga->selectionModel();
        s->clearSelection();
        for (int r : righe)
            s->select(
                f->dbgRiga->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Puts the editor on the line shown at grid row r.
    void vaiA(int r)
    {
        f->dbgRiga->selectionModel()->setCurrentIndex(f->dbgRiga->model()->index(r, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QString azz(const char *colonna)
    {
        return f->LinPag().Ricalcola(QString::fromLatin1(colonna))->osAzzCampo;
    }
    bool obbligatorio(const char *colonna)
    {
        return f->LinPag().Ricalcola(QString::fromLatin1(colonna))->oiObblig != 0;
    }

    std::unique_ptr<StatoProgramma> stato;
    LibreriaAiuti libreria;
    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    std::unique_ptr<ComLock> bloccoEditore;
    QString handleEditore;
    std::unique_ptr<frmPNDettDiv> f;
};

} // namespace pn::test
