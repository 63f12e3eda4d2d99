#pragma once

// The invoice-detail editor offscreen over a fresh company database, on either engine: a small
// chart of accounts (a customer, a revenue account, a cost account), two VAT codes and an
// in-memory host. The entry is the sales invoice 2026/7 of the journal archive; its working line 1
// is the customer's, the lines from 2 on are the invoice's.

#include "contesto/Contesto.h"
#include "fattura/frmPNDettFat.h"
#include "kit/lookup/LibreriaAiuti.h"
#include "kit/ui/ModelloLinee.h"
#include "kit/ui/PaginaLinee.h"
#include "platform/util/Utilita.h"
#include "store/ComLock.h"
#include "store/CopieLavoro.h"
#include "support/AiutiProva.h"
#include "support/DatabaseProva.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"
#include "support/StatoProgramma.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace pn::test {

class ProvaDettFat : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        stato = std::make_unique<StatoProgramma>();
        // The decode library, as the program always has it.
        libreriaPrima = ggAziAiuti;
        AvviaAiuti(libreria, host, ctx, conn, chiave);
        ctx.ggMenuClient = &host;
        ctx.ImpostaMonetaDitta(ctx.gsMonetaDitta);
        for (const char *r : { "'05', '01', '001', 'Rossi Spa', '3', 'N'",
                 "'08', '01', '001', 'Ricavi', '1', 'N'", "'07', '01', '001', 'Spese varie', '1', 'N'" })
            esegui(QStringLiteral(
                "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, Ventilazione) VALUES (%1)")
                       .arg(QLatin1String(r)));
        esegui(QStringLiteral("INSERT INTO TabIva (Iva, Descrizione, DescrizioneBreve, TipoIva, Aliquota, "
                              "PercNonDetr) VALUES ('22', 'Iva 22%', 'Iva 22%', '1', 22, 50)"));
        esegui(QStringLiteral("INSERT INTO TabIva (Iva, Descrizione, DescrizioneBreve, TipoIva, Aliquota, "
                              "PercNonDetr) VALUES ('10', 'Iva 10%', 'Iva 10%', '0', 10, 0)"));
        esegui(QStringLiteral("INSERT INTO MovPnTes (Anno, NumReg, DataReg) VALUES (2026, 7, %1)")
                   .arg(ggUtil().FormatSql(QDate(2026, 3, 15), tiposql::Data)));
    }

    void TearDown() override
    {
        f.reset();
        bloccoEditore.reset();
        if (ggAziAiuti == &libreria)
            ggAziAiuti = libreriaPrima;
        stato.reset();
        DbProva::TearDown();
    }

    // A working line of the entry: number, account, side, taxable, VAT code, tax and
    // non-deductible tax (both currencies alike).
    void riga(int n, const char *conto, const char *lato, const char *importo, const char *iva = nullptr,
        const char *imposta = nullptr, const char *indetr = nullptr)
    {
        const QString c = QString::fromLatin1(conto).remove(u'-');
        const auto valore = [](const char *v) { return v ? QString::fromLatin1(v) : QStringLiteral("NULL"); };
        esegui(QStringLiteral(
            "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, CopiaTaglia, TipoPartita, "
            "GruppoPartita, MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, Iva, ImpostaMon, "
            "Imposta, ImpostaIndetrMon, ImpostaIndetr, Forzatura, DescrAgg) VALUES (2026, 7, %1, %1, 0, '1', "
            "'%2', '%3', '%4', '%5', %6, %6, %7, %8, %8, %9, %9, 'N', 'riga %1')")
                   .arg(n)
                   .arg(c.left(2), c.mid(2, 2), c.mid(4), QLatin1String(lato), QLatin1String(importo),
                       iva ? QStringLiteral("'%1'").arg(QLatin1String(iva)) : QStringLiteral("NULL"),
                       valore(imposta), valore(indetr)));
    }

    // The sales invoice's customer line, then its two lines as the working table keeps them: 1,000.00
    // at 22% with half of the tax non-deductible (folded into the amount), and 200.00 at 10% on an
    // account missing from the chart.
    void fattura()
    {
        riga(1, "05-01-001", "D", "1440");
        riga(2, "08-01-001", "A", "1110", "22", "220", "110");
        riga(3, "09-09-999", "A", "200", "10", "20", "0");
    }

    // The members as the header hands them over for the sales invoice, changed by `imposta`.
    static MembriDettFat membriVendita()
    {
        MembriDettFat m;
        m.osTipoArcPn = QStringLiteral("N");
        m.osFilePNTest = QStringLiteral("MovPnTes");
        m.osFilePNDet = QStringLiteral("MovPnDett");
        m.osFilePNDetApp = QStringLiteral("MovPnDettApp");
        m.osFilePNIvaApp = QStringLiteral("MovPnIvaApp");
        m.osAnno = QStringLiteral("2026");
        m.osNumReg = QStringLiteral("7");
        m.osDataReg = QStringLiteral("15/03/2026");
        m.osCausale = QStringLiteral("FV");
        m.osLabCausale = QStringLiteral("Fattura di vendita");
        m.osTipoCausale = QStringLiteral("V");
        m.osTipoReg = QStringLiteral("V");
        m.osSegnoPrinc = QStringLiteral("D");
        m.osMoneta = QStringLiteral("Euro");
        m.osCambio = QStringLiteral("1");
        m.osMonOper = QStringLiteral("*");
        m.osTipoContabilita = QStringLiteral("G");
        m.osClieForn = QStringLiteral("05-01-001");
        m.osClieFornDesc = QStringLiteral("Rossi Spa");
        m.oiTipoConto = 3;
        return m;
    }

    frmPNDettFat &apri(const std::function<void(MembriDettFat &)> &imposta = {})
    {
        MembriDettFat m = membriVendita();
        if (imposta)
            imposta(m);
        const bool senzaBlocco = m.osRecLock.isEmpty();
        if (senzaBlocco)
            tieniMovimento(m);
        f = std::make_unique<frmPNDettFat>(ctx);
        f->Imposta(m);
        // The load already writes the lines: the lock module that holds the handle is known first.
        f->mpBlocchi = senzaBlocco ? bloccoEditore.get() : bloccoDato;
        EXPECT_TRUE(f->Carica());
        f->ImpostaAbilRW(1);
        return *f;
    }

    // The entry held by its lock, as the header hands it over to the editor, for a test that gives
    // none: every write of the lines finds it.
    void tieniMovimento(MembriDettFat &m)
    {
        const int16_t anno = ggUtil().CIntero(m.osAnno);
        const int32_t numReg = ggUtil().CLungo(m.osNumReg);
        if (!bloccoEditore)
            bloccoEditore = std::make_unique<ComLock>(ctx, messaggi);
        if (!bloccoEditore->PassoTenuto(handleEditore, QStringLiteral("C"), anno, numReg)) {
            EXPECT_TRUE(BloccaNuovoMov(*bloccoEditore, QStringLiteral("C"), anno, numReg, handleEditore));
        }
        m.osRecLock = handleEditore;
    }

    // The line's account typed in its field and left, so that it is decoded as the operator's is.
    void contoDigitato(const char *conto)
    {
        f->txt_GotFocus(20);
        f->txt(20)->setText(QString::fromLatin1(conto));
        f->txt_LostFocus(20);
    }

    // RigReg of the lines the grid shows, in order.
    std::vector<int> righeMostrate()
    {
        std::vector<int> r;
        for (int i = 0; i < f->LinPag().Modello().rowCount(); ++i)
            r.push_back(f->LinPag().Modello().Riga(i).value(2).toInt());
        return r;
    }
    QVariant importo(int rigReg, const char *colonna)
    {
        return valore(
            QStringLiteral("SELECT %1 FROM MovPnDettApp WHERE Anno = 2026 AND NumReg = 7 AND RigReg = %2")
                .arg(QLatin1String(colonna))
                .arg(rigReg));
    }
    bool visibile(const char *chiave) { return f->Pulsante(QString::fromLatin1(chiave))->isVisible(); }

    std::unique_ptr<StatoProgramma> stato;
    LibreriaAiuti libreria;
    decltype(ggAziAiuti) libreriaPrima = nullptr;
    MenuHostMemoria host;
    MessaggiScriptati messaggi;
    std::unique_ptr<ComLock> bloccoEditore;
    QString handleEditore;
    // The lock module of a handle the test gives (ProvaDettFatBloccata's); the program's when none.
    ComLock *bloccoDato = nullptr;
    std::unique_ptr<frmPNDettFat> f;
};

// The editor's fixture with the entry 2026/7 locked for changing, as the header holds it while
// the editor is open (`handle` its lock).
class ProvaDettFatBloccata : public ProvaDettFat
{
protected:
    // The lock, taken after the fixture's own rows.
    void bloccaMovimento()
    {
        blocchi = std::make_unique<ComLock>(ctx, messaggi);
        bloccoDato = blocchi.get();
        bool nuovo = true;
        QString utente, gestione = QStringLiteral("C"), varie, letto;
        ASSERT_EQ(
            blocchi->BloccaRecord(QStringLiteral("1"), QStringLiteral("C"), 2026, 7, nuovo, true, handle,
                QStringLiteral("Il movimento"), utente, gestione, varie, false, QString(), 0, 0, 0, letto),
            0);
    }
    void TearDown() override
    {
        f.reset();
        bloccoDato = nullptr;
        blocchi.reset();
        ProvaDettFat::TearDown();
    }

    std::unique_ptr<ComLock> blocchi;
    QString handle;
};

} // namespace pn::test
