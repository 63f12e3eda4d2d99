// "Contab" on the header window over the demo company, on both engines: the refusals, the dialog
// with its date and year, the move into the journal, the off-books entry deleted or kept, and
// the header given back after "&Annulla" or a failure.

#include "header/BancoTestata.h"

#include "header/frmTrasPNDef.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/PaginaComandi.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// A plain class rather than a gtest fixture, so suites with different parameter types can inherit
// it beside their own `TestWithParam`. The helpers build on each other: `Prepara` makes the bench,
// `Extracontabile` writes the rows, `Apri` shows the entry, and `Contab` needs the `f` that `Apri`
// sets.
class BaseTrasferimento
{
protected:
    bool Prepara(MotoreProva motore)
    {
        // False is returned only for Postgres without a connection text, and `banco` is then still
        // null. The caller has to skip the test, because every other helper dereferences it.
        if (motore == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            return false;
        banco = std::make_unique<BancoTestata>(motore);
        return true;
    }
    // An off-books transfer between bank and cash, number 1 of this year; `quadrata` false leaves
    // the cash line short.
    void Extracontabile(bool conRighe = true, bool quadrata = true)
    {
        // One `arg` call fills each `%1`, so the year column and the 10 February date always
        // agree. That date differs on purpose from the 15 March the dialog proposes, so a test can
        // tell which of the two reached the journal.
        esegui(QStringLiteral("INSERT INTO MovPNTesFitt (Anno, NumReg, DataReg, Causale, DescrCausale, "
                              "InValuta, DescrLib, Moneta, Cambio, RifAnniPrec, BlackList, OperazRilev, "
                              "IvaPerCassa) VALUES (%1, 1, '%1-02-10', 'GIR', 'Giroconto', 'N', "
                              "'Prelievo da spostare', 'Euro', 1, 'N', 'N', 'N', 'N')")
                   .arg(banco->anno));
        // A header without lines is a case of its own: "&Ok" refuses it and keeps the dialog open.
        if (!conRighe)
            return;
        esegui(
            QStringLiteral("INSERT INTO MovPNDettFitt (Anno, NumReg, RigReg, RigLiv, TipoPartita, "
                           "GruppoPartita, MastroPartita, ContoPartita, DareAvere, ImportoMon, Importo, "
                           "Cambio) VALUES (%1, 1, 1, 0, '1', '01', '01', '001', 'D', 250, 250, 1), (%1, 1, "
                           "2, 0, '1', '01', '02', '001', 'A', %2, %2, 1)")
                .arg(banco->anno)
                .arg(quadrata ? 250 : 240));
    }
    // The header of an archive, loaded and showing entry `numReg` of this year.
    void Apri(const QString &archivio = QStringLiteral("F"), int32_t numReg = 1)
    {
        // `f` only borrows the window, which belongs to the bench.
        f = &banco->Finestra(archivio);
        f->Carica();
        // `ASSERT_` macros leave the function with a bare return, so this helper has to stay void.
        ASSERT_EQ(f->oiLoadOk, 1);
        f->show();
        QApplication::processEvents();
        // Box 20 takes the year and box 10 the number. Both must be filled before "Ricerca", which
        // looks the entry up and moves the page from search to display.
        f->txt(20)->setText(QString::number(banco->anno));
        f->txt(10)->setText(QString::number(numReg));
        f->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
        banco->LasciaScattare();
    }
    // "Contab": the dialog open over the disabled header.
    frmTrasPNDef &Contab()
    {
        f->ButtonComando(QStringLiteral("Contab"));
        // The method returns a reference, so `ASSERT_` cannot be used here. When the dialog did
        // not open, the collected messages are printed to show which refusal stopped it.
        EXPECT_TRUE(f->mfrmTrasPNDef && f->mfrmTrasPNDef->Caricata())
            << banco->messaggi.Testi().join(u'\n').toStdString();
        EXPECT_FALSE(f->isEnabled());
        return *f->mfrmTrasPNDef;
    }
    // The pointer alone is not enough: the dialog object can outlive its closing, and one test
    // still reads `Esito()` from it afterwards. `Caricata()` tells whether it is still up.
    bool Aperto() const { return f->mfrmTrasPNDef && f->mfrmTrasPNDef->Caricata(); }
    // The operator types into a box of the dialog and leaves it.
    void Scrivi(frmTrasPNDef &d, int indice, const QString &testo)
    {
        // The focus handlers are called directly, so the box's check runs without real keyboard
        // focus. The text must be set between the two calls, since the check on leaving reads what
        // the box then holds.
        d.txt_GotFocus(indice);
        d.txt(indice)->setText(testo);
        d.txt_LostFocus(indice);
    }
    void esegui(const QString &sql) { EseguiInTransazione(banco->conn, banco->chiave, sql); }
    QVariant valore(const QString &sql)
    {
        QSqlQuery q = banco->conn.Interroga(banco->chiave, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // The default condition is true for each row, so a call with only a table name counts the
    // whole table.
    int conta(const QString &tabella, const QString &dove = QStringLiteral("1 = 1"))
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabella, dove)).toInt();
    }
    // Fixed to the bench's year; a check on another year has to write its own condition.
    QString numero(int32_t n) const
    {
        return QStringLiteral("Anno = %1 AND NumReg = %2").arg(banco->anno).arg(n);
    }
    // Reads one running total of account 01/`mastro`/001 for the bench's year, 0 when there is no
    // row. `colonna` goes into the SQL as it is, so it must be a column name of PdcProg.
    double progressivo(const char *colonna, const char *mastro)
    {
        return valore(QStringLiteral("SELECT %1 FROM PdcProg WHERE Anno = %2 AND CoPartGruppo = '01' AND "
                                     "CoPartMastro = '%3' AND CoPartConto = '001'")
                          .arg(QString::fromLatin1(colonna))
                          .arg(banco->anno)
                          .arg(QString::fromLatin1(mastro)))
            .toDouble();
    }

    std::unique_ptr<BancoTestata> banco;
    // Null until `Apri` has run.
    frmPNTest *f = nullptr;
};

class TrasferimentoTestata : public ::testing::TestWithParam<MotoreProva>, public BaseTrasferimento
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from the function it stands in, and gtest runs the test body only if
        // `SetUp` neither skipped nor failed fatally. That is why the skip is here and not inside
        // `Prepara`.
        if (!Prepara(GetParam()))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
    }
};

TEST_P(TrasferimentoTestata, IlDialogoProponeLaDataDiLavoroEIlSuoAnno)
{
    Extracontabile();
    Apri();
    frmTrasPNDef &d = Contab();
    EXPECT_TRUE(d.windowTitle().startsWith(u"Trasferimento in PN da extracontabile"));
    EXPECT_EQ(d.txt(10)->text(), QStringLiteral("15/03/%1").arg(banco->anno));
    EXPECT_EQ(d.txt(20)->text(), QString::number(banco->anno));
    // The delete is off at the start, so the off-books entry is removed only when the operator
    // asks for it.
    EXPECT_FALSE(d.CheCanc->isChecked());
    EXPECT_EQ(d.olMovFittNumReg, 1);
    EXPECT_EQ(d.oiMovFittAnno, banco->anno);
}

TEST_P(TrasferimentoTestata, ConLaCancellazioneLOrigineSparisceSenzaDomanda)
{
    Extracontabile();
    Apri();
    // Read before the transfer because the demo company may already have a total on this account.
    // The check below is on the difference, the 250 of the debit line.
    const double dareCassa = progressivo("ProgrDare", "01");
    frmTrasPNDef &d = Contab();
    d.CheCanc->setChecked(true);
    d.comOk->click();

    // Numbered after the demo journal's three entries; the delete asked nothing.
    EXPECT_EQ(banco->messaggi.Testi(),
        QStringList { QStringLiteral("Creato movimento con numero riferimento: 4") });
    EXPECT_FALSE(Aperto());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(conta(QStringLiteral("MovPnTes"),
                  numero(4) + QStringLiteral(" AND DescrLib = 'Prelievo da spostare'")),
        1);
    // The journal entry takes the dialog's date, 15 March, and not the 10 February of the
    // off-books header.
    EXPECT_EQ(valore(QStringLiteral("SELECT DataReg FROM MovPnTes WHERE %1").arg(numero(4))).toDate(),
        QDate(banco->anno, 3, 15));
    EXPECT_EQ(conta(QStringLiteral("MovPnDett"), numero(4)), 2);
    EXPECT_DOUBLE_EQ(progressivo("ProgrDare", "01"), dareCassa + 250);
    // The working lines and the lock must be gone after a success too, not only after a failure.
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(conta(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPNTesFitt")), 0);
    EXPECT_EQ(conta(QStringLiteral("MovPNDettFitt")), 0);
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Ricerca);
}

TEST_P(TrasferimentoTestata, SenzaLaCancellazioneLOrigineRestaELaTestataTornaInRicerca)
{
    Extracontabile();
    Apri();
    frmTrasPNDef &d = Contab();
    Scrivi(d, 10, QStringLiteral("20/12/%1").arg(banco->anno - 1));
    // Leaving the date box rewrote the year: 20 December of last year brings box 20 from this year
    // to the one before.
    EXPECT_EQ(d.txt(20)->text(), QString::number(banco->anno - 1));
    d.comOk->click();

    EXPECT_FALSE(Aperto());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Ricerca);
    // The last year's entry takes the next number over every year.
    EXPECT_EQ(
        conta(QStringLiteral("MovPnTes"), QStringLiteral("Anno = %1 AND NumReg = 4").arg(banco->anno - 1)),
        1);
    // With the box left unticked, the header and both its lines are still there.
    EXPECT_EQ(conta(QStringLiteral("MovPNTesFitt")), 1);
    EXPECT_EQ(conta(QStringLiteral("MovPNDettFitt")), 2);
}

TEST_P(TrasferimentoTestata, AnnullaRidaLaTestataSullaStessaRegistrazione)
{
    Extracontabile();
    Apri();
    frmTrasPNDef &d = Contab();
    d.ComAnnulla->click();
    EXPECT_FALSE(Aperto());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(f->txt(10)->text(), u"1");
    // Three is the demo journal's own count, so nothing was added. The same number serves as the
    // "nothing written" check in the tests below.
    EXPECT_EQ(conta(QStringLiteral("MovPnTes")), 3);
    EXPECT_TRUE(banco->messaggi.Testi().isEmpty());
}

TEST_P(TrasferimentoTestata, LaChiusuraSenzaPulsanteVieneRifiutata)
{
    Extracontabile();
    Apri();
    frmTrasPNDef &d = Contab();
    d.close();
    EXPECT_TRUE(Aperto());
    EXPECT_FALSE(f->isEnabled());
    EXPECT_EQ(banco->messaggi.Testi(),
        QStringList { QStringLiteral("Premere uno dei pulsanti per chiudere la maschera") });
    // The refused close must not leave the dialog stuck: "&Annulla" still ends it.
    d.ComAnnulla->click();
    EXPECT_FALSE(Aperto());
}

// Fault pinned: a posting that failed left the journal header, its working lines and its lock, and
// the dialog open for "&Ok" to make a second journal entry.
TEST_P(TrasferimentoTestata, UnaContabilizzazioneFallitaChiudeIlDialogoSenzaLasciareNulla)
{
    // Debit 250 against credit 240. The entry has lines, so it gets past the check for missing
    // details and fails only in the posting.
    Extracontabile(true, false);
    Apri();
    frmTrasPNDef &d = Contab();
    d.CheCanc->setChecked(true);
    d.comOk->click();

    EXPECT_FALSE(Aperto());
    // The dialog is already closed here, but its object must still exist for the result to be
    // read.
    EXPECT_EQ(d.Esito(), -1);
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
    EXPECT_EQ(banco->messaggi.Ultimo().testo(), u"Trasferimento registrazione non riuscita");
    EXPECT_EQ(conta(QStringLiteral("MovPnTes")), 3);
    EXPECT_EQ(conta(QStringLiteral("MovPnDettApp")), 0);
    EXPECT_EQ(conta(QStringLiteral("LockGest")), 0);
    // The off-books entry stays although its delete was asked for.
    EXPECT_EQ(conta(QStringLiteral("MovPNTesFitt")), 1);
}

TEST_P(TrasferimentoTestata, UnaRegistrazioneSenzaRigheLasciaIlDialogoAperto)
{
    Extracontabile(false);
    Apri();
    frmTrasPNDef &d = Contab();
    d.comOk->click();
    EXPECT_EQ(banco->messaggi.Ultimo().testo(), u"Non ci sono dettagli nel movimento da trasferire");
    EXPECT_TRUE(Aperto());
    // Unlike a failed posting, which closes the dialog, this refusal leaves it usable, with "&Ok"
    // still enabled.
    EXPECT_TRUE(d.comOk->isEnabled());
    EXPECT_EQ(conta(QStringLiteral("MovPnTes")), 3);
    d.ComAnnulla->click();
    EXPECT_TRUE(f->isEnabled());
}

TEST_P(TrasferimentoTestata, UnaDataDiLavoroInUnPeriodoChiusoLasciaVuotiDataEAnno)
{
    // The parameter and the work date are set before `Contab`, because the dialog has already
    // filled its boxes when that call returns. With the previous year closed, 30 June of last year
    // cannot be proposed.
    banco->amb.host.ImpostaParametro(QStringLiteral("CoGe.ApertoPrec"), QStringLiteral("N"));
    gContesto().gtDataLavoro = QDate(banco->anno - 1, 6, 30);
    Extracontabile();
    Apri();
    frmTrasPNDef &d = Contab();
    EXPECT_TRUE(d.txt(10)->text().isEmpty());
    EXPECT_TRUE(d.txt(20)->text().isEmpty());
    // Nothing can be moved until a date is given.
    d.comOk->click();
    EXPECT_EQ(banco->messaggi.Ultimo().testo(), u"Compilare correttamente la data di registrazione");
    EXPECT_TRUE(Aperto());
    EXPECT_EQ(conta(QStringLiteral("MovPnTes")), 3);
}

TEST_P(TrasferimentoTestata, UnAnnoIncompatibileFermaLOk)
{
    Extracontabile();
    Apri();
    frmTrasPNDef &d = Contab();
    // The proposed date stays at 15 March of this year, so next year does not fit it. Leaving the
    // box gives the first message and marks it; "&Ok" then adds the second.
    Scrivi(d, 20, QString::number(banco->anno + 1));
    EXPECT_TRUE(InErrore(d.txt(20)));
    d.comOk->click();
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma in the list would split the macro's arguments.
    EXPECT_EQ(banco->messaggi.Testi(),
        (QStringList { QStringLiteral("Anno incompatibile con la data di registrazione"),
            QStringLiteral("Compilare correttamente l'anno di registrazione") }));
    EXPECT_TRUE(Aperto());
    EXPECT_EQ(conta(QStringLiteral("MovPnTes")), 3);
}

TEST_P(TrasferimentoTestata, UnaDataOltreLEsercizioCorrenteLoDiceConIlSuoTesto)
{
    Extracontabile();
    Apri();
    frmTrasPNDef &d = Contab();
    // Only the date box is left here, so the message comes from its own check, without "&Ok".
    Scrivi(d, 10, QStringLiteral("15/01/%1").arg(banco->anno + 1));
    EXPECT_EQ(banco->messaggi.Ultimo().testo(),
        u"La data registrazione è successiva alla fine del periodo dell'esercizio corrente");
    EXPECT_TRUE(Aperto());
}

// "&Ok" from the keyboard leaves the focus in the box just typed: its check runs first.
TEST_P(TrasferimentoTestata, LOkDaTastieraControllaPrimaLaCasellaInCorso)
{
    Extracontabile();
    Apri();
    frmTrasPNDef &d = Contab();
    d.activateWindow();
    d.txt(20)->setFocus();
    QApplication::processEvents();
    // Qt reports a focus widget only when one of the application's windows is active. Without the
    // focus in box 20 the test would not exercise its case, so it stops here.
    ASSERT_EQ(QApplication::focusWidget(), d.txt(20));
    d.txt(20)->setText(QString::number(banco->anno - 2));
    // Box 20 has not been left, so its new text is still unchecked when the handler starts. Two
    // years back is outside the accepted range, and this single call must give the box's message
    // first and its own second.
    d.ComOk_Click();
    EXPECT_EQ(banco->messaggi.Testi(),
        (QStringList { QStringLiteral("Anno incompatibile con la data di registrazione"),
            QStringLiteral("Compilare correttamente l'anno di registrazione") }));
    EXPECT_TRUE(Aperto());
    EXPECT_EQ(conta(QStringLiteral("MovPnTes")), 3);
}

INSTANTIATE_TEST_SUITE_P(Motori, TrasferimentoTestata, PN_MOTORI_DB);

// --- the year that goes with the date -------------------------------------------------------------

struct CasoAnno
{
    // Ends up in the test name, so it may hold only ASCII letters, digits and underscores, and
    // must differ between the cases.
    const char *nome;
    int scarto; // from the date's accounting year
    bool accettato;
};

// Each test runs with a pair, engine and year case, and `SetUp` needs only the engine.
class AnnoTrasferimento : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoAnno>>,
                          public BaseTrasferimento
{
protected:
    void SetUp() override
    {
        if (!Prepara(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
    }
    const CasoAnno &caso() const { return std::get<1>(GetParam()); }
};

TEST_P(AnnoTrasferimento, LAnnoDellaDataOQuelloPrima)
{
    Extracontabile();
    Apri();
    frmTrasPNDef &d = Contab();
    Scrivi(d, 20, QString::number(banco->anno + caso().scarto));
    // The mark must follow the verdict both ways: set for a refused year, absent for an accepted
    // one.
    EXPECT_EQ(InErrore(d.txt(20)), !caso().accettato);
    if (caso().accettato) {
        EXPECT_TRUE(banco->messaggi.Testi().isEmpty());
    } else {
        EXPECT_EQ(banco->messaggi.Testi(),
            QStringList { QStringLiteral("Anno incompatibile con la data di registrazione") });
    }
    // A date of another accounting year rewrites the year, and the mark goes with the old one.
    Scrivi(d, 10, QStringLiteral("01/06/%1").arg(banco->anno - 1));
    // In the "AnnoDopo" case the box goes from next year, marked, to last year, unmarked. The year
    // is not typed again; the new date alone does it.
    EXPECT_EQ(d.txt(20)->text(), QString::number(banco->anno - 1));
    EXPECT_FALSE(InErrore(d.txt(20)));
    d.ComAnnulla->click();
}

std::string NomeAnno(const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoAnno>> &info)
{
    // Joins the engine's name and the case's with an underscore. The engine is wrapped in a
    // parameter info of its own because `NomeMotoreProva` takes that and not the pair.
    return NomeMotoreProva({ std::get<0>(info.param), info.index }) + "_" + std::get<1>(info.param).nome;
}

// Two engines by four years make eight tests. The offsets 0 and -1 are the accepted ones, while 1
// and -2 are the nearest refused on either side.
INSTANTIATE_TEST_SUITE_P(Casi, AnnoTrasferimento,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(CasoAnno { "StessoAnno", 0, true }, CasoAnno { "AnnoPrima", -1, true },
            CasoAnno { "AnnoDopo", 1, false }, CasoAnno { "DueAnniPrima", -2, false })),
    NomeAnno);

// --- the refusals of "Contab" ----------------------------------------------------------------------

enum class Situazione { Ricerca, CausaleFattura, ArchivioPrimaNota, CampoCambiato };

struct CasoRifiuto
{
    const char *nome;
    Situazione situazione;
    // The first message expected, held as UTF-8 and decoded with `fromUtf8` before the comparison.
    const char *testo;
};

class RifiutoContab : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoRifiuto>>,
                      public BaseTrasferimento
{
protected:
    void SetUp() override
    {
        if (!Prepara(std::get<0>(GetParam())))
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
    }
    const CasoRifiuto &caso() const { return std::get<1>(GetParam()); }
};

TEST_P(RifiutoContab, NienteSiApre)
{
    // The off-books entry is written in each case, so a refusal cannot be put down to an empty
    // archive.
    Extracontabile();
    switch (caso().situazione) {
    case Situazione::Ricerca:
        Apri();
        // `Apri` leaves the page in display; the same command given again from there takes it back
        // to search.
        f->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Ricerca);
        break;
    case Situazione::CausaleFattura:
        Apri();
        // Changed only in the loaded window, after the entry is shown; the stored row keeps its
        // causale GIR.
        f->causale.msTipoDett = QStringLiteral("F");
        break;
    case Situazione::ArchivioPrimaNota:
        // Entry 2 comes from the demo journal, since `Extracontabile` writes only to the off-books
        // tables.
        Apri(QStringLiteral("N"), 2);
        break;
    case Situazione::CampoCambiato:
        Apri();
        // Setting the text without saving is enough to make the header count as changed.
        f->txt(140)->setText(QStringLiteral("Descrizione cambiata"));
        break;
    }
    f->ButtonComando(QStringLiteral("Contab"));
    // `value(0)` gives an empty string when there was no message, so a missing refusal fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(banco->messaggi.Testi().value(0), QString::fromUtf8(caso().testo));
    EXPECT_FALSE(Aperto());
    // A refusal must come before the header is disabled, or the operator would be left with no
    // window to work in.
    EXPECT_TRUE(f->isEnabled());
}

std::string NomeRifiuto(const ::testing::TestParamInfo<std::tuple<MotoreProva, CasoRifiuto>> &info)
{
    return NomeMotoreProva({ std::get<0>(info.param), info.index }) + "_" + std::get<1>(info.param).nome;
}

// Again eight tests, each of the four refusals on both engines. A new `Situazione` needs its
// branch in the switch as well as a row here.
INSTANTIATE_TEST_SUITE_P(Casi, RifiutoContab,
    ::testing::Combine(::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres),
        ::testing::Values(
            CasoRifiuto { "InRicerca", Situazione::Ricerca, "Funzione abilitata solo in variazione" },
            CasoRifiuto { "CausaleFattura", Situazione::CausaleFattura,
                "Funzione non abilitata per questo tipo di causale" },
            CasoRifiuto { "ArchivioPrimaNota", Situazione::ArchivioPrimaNota,
                "Funzione abilitata solo per prima nota extracontabile" },
            CasoRifiuto {
                "CampoCambiato", Situazione::CampoCambiato, "Salvare i dati prima di trasferirli" })),
    NomeRifiuto);

} // namespace
