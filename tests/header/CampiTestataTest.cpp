// The header's boxes on the real window over the demo company, offscreen: entering and leaving
// by the focus as the operator moves it, the registration-date chain, the fiscal-year check, the
// enabling by the entry's journal and VAT state, the VAT period, the linked document, "0" in the
// number and the re-entry guard of a check that waits on a message.

#include "header/BancoTestata.h"

#include "header/CampiTestata.h"
#include "header/MonetaTestata.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/PaginaComandi.h"
#include "support/DatabaseProva.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

using namespace pn;
using namespace pn::test;

namespace {

// Common ground of the fixtures below, kept apart from gtest's own classes so that it can be
// joined to a plain or a parameterized test, and used by a local struct too. Nothing here works
// before Prepara: until then banco is empty and f is null. The helpers drive the real window
// either by moving the focus or by giving it commands.
class BaseCampi
{
protected:
    // Builds the database, opens the archive's window and loads it, then shows and activates it so
    // that later focus moves reach its boxes. A failed assertion ends only this method, not its
    // caller, which is also why it returns void.
    void Prepara(MotoreProva motore, const QString &archivio = QStringLiteral("N"))
    {
        banco = std::make_unique<BancoTestata>(motore);
        f = &banco->Finestra(archivio);
        f->Carica();
        ASSERT_EQ(f->oiLoadOk, 1);
        f->show();
        f->activateWindow();
        QApplication::processEvents();
    }
    // The work of the deferred-action timer after a command: the re-entry of the box and the end
    // of the command's hand-over.
    void Scatta()
    {
        // The timer is stopped first, so that a later processEvents cannot fire the same action a
        // second time after it has been run here by hand.
        f->timComPag.Ferma();
        f->timComPag.Azione(f->miTimAzione);
    }
    // Brings a saved entry of the current year on the window by its key, year and number, through
    // the search command. The mode is asserted before going on, so a missing entry fails here and
    // not in a check further down.
    void Mostra(int numReg)
    {
        f->txt(20)->setText(Anno());
        f->txt(10)->setText(QString::number(numReg));
        f->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Visualizza);
        Scatta();
    }
    // Starts a new entry: with the page set to search for a new one and zero as the number, the
    // search command ends in insertion instead of reading an entry.
    void Nuova()
    {
        f->ogComPag->ImpostaRicercaNuovo(1);
        f->txt(10)->setText(QStringLiteral("0"));
        f->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Inserimento);
        Scatta();
    }
    // The operator moves the focus into the box.
    void Entra(int indice)
    {
        // A box that has the focus already is entered again, as the timer does after a command.
        if (QApplication::focusWidget() == f->txt(indice)) {
            f->txt_GotFocus(static_cast<int16_t>(indice));
            return;
        }
        f->txt(indice)->setFocus();
        QApplication::processEvents();
        // The boxes work on focus events, so a test that goes on with the focus elsewhere would
        // check nothing. This also catches a check of the box just left that pulls the focus back.
        ASSERT_EQ(QApplication::focusWidget(), f->txt(indice));
    }
    // The operator leaves the box for another; the commands it may start move the focus on.
    void Esci(int verso)
    {
        f->txt(verso)->setFocus();
        QApplication::processEvents();
    }
    // The status bar carries the text of a refused box, so tests read refusals here when no
    // message is opened.
    QString Stato() const { return f->findChild<QStatusBar *>()->currentMessage(); }
    // Years are given as an offset from the year of the fixture, which is the current one, so the
    // cases do not age: Anno(-1) is last year.
    QString Anno(int scarto = 0) const { return QString::number(banco->anno + scarto); }
    QString Data(int giorno, int mese, int scartoAnno = 0) const
    {
        // For example Data(20, 12, -1) is 20 December of last year as dd/mm/yyyy. A day that does
        // not exist in that year, such as 29 February, gives an empty text.
        return QDate(banco->anno + scartoAnno, mese, giorno).toString(QStringLiteral("dd/MM/yyyy"));
    }
    void Esegui(const QString &sql) { EseguiInTransazione(banco->conn, banco->chiave, sql); }

    std::unique_ptr<BancoTestata> banco;
    // Not owned: the window belongs to banco, and this pointer is good only until banco goes or
    // opens another window.
    frmPNTest *f = nullptr;
};

// The control's own enabled flag: the pages of the panel not shown are disabled as a whole.
bool Abilitato(const QWidget *w)
{
    // Qt sets this attribute when the widget itself is disabled, whereas isEnabled() is also false
    // for an enabled box inside a disabled parent.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

using pn::test::NomeMotoreCaso;

// True only for the server engine with no connection text configured; the cases on SQLite run
// everywhere.
bool SenzaServer(MotoreProva motore)
{
    return motore == MotoreProva::Postgres && TestoOdbcProva().isEmpty();
}

// --- the fiscal-year check of the registration date ------------------------------------------------

struct CasoEsercizio
{
    // Becomes the test's name in gtest, which accepts only letters, digits and underscores there
    // and refuses a name used twice in the same table.
    const char *nome;
    int giorno, mese, scartoAnno;
    const char *apertoPrec;
    bool senzaFine; // "CoGe.DataFineCont" missing
    bool accettata;
    // The 99 is needed because 0 already stands for the current year. A refused date can still
    // have a year: one in a closed previous year is refused, yet gives that year.
    int annoAtteso; // as an offset from the current year; 99: 0
    const char *testo;
};

class EsercizioTestata : public ::testing::TestWithParam<CasoEsercizio>, public BaseCampi
{
protected:
    void SetUp() override { Prepara(MotoreProva::Sqlite); }
};

TEST_P(EsercizioTestata, CodiceETestoDelRifiuto)
{
    const CasoEsercizio &c = GetParam();
    // Set when the window is already loaded, so the check has to read the parameter at the time it
    // runs. The same 31 December is accepted with "S" and refused with "N".
    banco->amb.host.ImpostaParametro(QStringLiteral("CoGe.ApertoPrec"), QString::fromLatin1(c.apertoPrec));
    if (c.senzaFine)
        banco->amb.host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QString());
    f->txt(30)->setText(Data(c.giorno, c.mese, c.scartoAnno));
    // Starts from 0, which is what the cases marked 99 expect to find afterwards.
    int16_t anno = 0;
    EXPECT_EQ(f->VerifAnnoEse(anno, false, true), c.accettata);
    EXPECT_EQ(anno, c.annoAtteso == 99 ? 0 : banco->anno + c.annoAtteso);
    const QString testo = QString::fromUtf8(c.testo);
    if (c.accettata) {
        EXPECT_TRUE(banco->messaggi.Messaggi().empty());
    } else {
        // Called this way, the check gives its refusal twice, in the status bar and as a message.
        // Leaving the box by the focus shows it in the status bar only, as CatenaDataReg asserts
        // for a new entry.
        EXPECT_EQ(Stato(), testo);
        EXPECT_EQ(banco->messaggi.Testi(), QStringList { testo });
    }
}

constexpr const char *Chiuso = "La data registrazione è di un periodo contabile già chiuso";

// The cases sit on the edges of a fiscal year that matches the calendar year. The first and last
// day pass even with the previous year closed; the previous year passes from its first to its last
// day only with "S", and a small "n" closes it like "N". The last case is a date inside the year,
// refused because the end of the year is blank.
INSTANTIATE_TEST_SUITE_P(Date, EsercizioTestata,
    ::testing::Values(CasoEsercizio { "PrimoGiornoDellEsercizio", 1, 1, 0, "N", false, true, 0, "" },
        CasoEsercizio { "UltimoGiornoDellEsercizio", 31, 12, 0, "N", false, true, 0, "" },
        CasoEsercizio { "GiornoPrimaConPrecedenteAperto", 31, 12, -1, "S", false, true, -1, "" },
        CasoEsercizio { "GiornoPrimaConPrecedenteChiuso", 31, 12, -1, "N", false, false, -1, Chiuso },
        CasoEsercizio { "InizioDelPrecedenteAperto", 1, 1, -1, "S", false, true, -1, "" },
        CasoEsercizio { "InizioDelPrecedenteChiuso", 1, 1, -1, "n", false, false, -1, Chiuso },
        CasoEsercizio { "OltreUnAnnoPrima", 31, 12, -2, "S", false, false, 99,
            "La data registrazione è oltre un anno precedente all'inizio del periodo dell'esercizio "
            "corrente" },
        // The text spoke of the start of the year for a date after its end.
        CasoEsercizio { "GiornoDopoLaFine", 1, 1, 1, "S", false, false, 99,
            "La data registrazione è successiva alla fine del periodo dell'esercizio corrente" },
        CasoEsercizio { "FineEsercizioMancante", 15, 3, 0, "S", true, false, 99,
            "La data registrazione non è accettabile in base al periodo dell'esercizio" }),
    [](const auto &info) { return std::string(info.param.nome); });

// --- the registration-date chain ------------------------------------------------------------------------

struct CasoCatena
{
    // One change of the registration date: the boxes before it, the new date, and what the
    // protocol date, the document date and the year must be once the box is left.
    const char *nome;
    const char *vecchia, *protocollo, *documento, *nuova; // "" empty; "V" the old date; else dd/mm/yy offset
    int scartoAnnoIniziale; // the year box before the change
    bool rossa;
    const char *protocolloAtteso, *documentoAtteso; // "V" old, "N" new, "" empty, else the date as given
    int scartoAnnoAtteso;
    // An empty text means that the status bar is not checked, not that it must be empty.
    const char *stato;
};

class CatenaDataReg : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoCatena>>, public BaseCampi
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also skips the test body, so f, still null without Prepara, is not
        // touched.
        if (SenzaServer(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        Prepara(std::get<0>(GetParam()));
    }
    // "dd/mm/s": a day and month of the current year moved by s years.
    QString Espandi(const char *testo, const QString &vecchia, const QString &nuova) const
    {
        const QString t = QString::fromLatin1(testo);
        if (t == QLatin1String("V"))
            return vecchia;
        if (t == QLatin1String("N"))
            return nuova;
        if (t.isEmpty())
            return {};
        // What is left must have all three parts: "20/12/-1" becomes 20 December of last year. The
        // offset is required even when it is 0.
        const QStringList p = t.split(u'/');
        return Data(p.at(0).toInt(), p.at(1).toInt(), p.at(2).toInt());
    }
};

TEST_P(CatenaDataReg, LeDateSeguonoLaRegistrazione)
{
    const CasoCatena &c = std::get<1>(GetParam());
    Nuova();
    // The focus waits on another box while the starting values are written. Entering box 30 below
    // then remembers the old date, and leaving it finds the change and runs the check.
    Entra(140);
    // The old and the new date are themselves what "V" and "N" refer to, so these two fields must
    // hold a date or nothing.
    const QString vecchia = Espandi(c.vecchia, {}, {});
    const QString nuova = Espandi(c.nuova, {}, {});
    f->txt(20)->setText(Anno(c.scartoAnnoIniziale));
    f->txt(30)->setText(vecchia);
    f->txt(90)->setText(Espandi(c.protocollo, vecchia, nuova));
    f->txt(130)->setText(Espandi(c.documento, vecchia, nuova));
    Entra(30);
    f->txt(30)->setText(nuova);
    Entra(140);

    EXPECT_EQ(InErrore(f->txt(30)), c.rossa);
    EXPECT_EQ(f->txt(90)->text(), Espandi(c.protocolloAtteso, vecchia, nuova));
    EXPECT_EQ(f->txt(130)->text(), Espandi(c.documentoAtteso, vecchia, nuova));
    EXPECT_EQ(f->txt(20)->text(), Anno(c.scartoAnnoAtteso));
    if (*c.stato) {
        EXPECT_EQ(Stato(), QString::fromUtf8(c.stato));
    }
    // For a new entry a refused date only turns its box red and writes the status bar; a message
    // here would be an error in every case.
    EXPECT_TRUE(banco->messaggi.Messaggi().empty()) << banco->messaggi.Testi().join(u'|').toStdString();
}

// The two dependent dates differ when empty: an empty protocol date takes the new date, an empty
// document date stays empty. A date equal to the old one follows, one typed by hand stays. With 10
// March changed to 12 March, a protocol date of 10 March becomes 12 March while one of 5 March is
// kept. A refused date moves neither of them, nor the year.
const CasoCatena CasiCatena[] = {
    { "ProtocolloVuotoSegue", "10/3/0", "", "", "12/3/0", 0, false, "N", "", 0, "" },
    { "DateUgualiAllaVecchiaSeguono", "10/3/0", "V", "V", "12/3/0", 0, false, "N", "N", 0, "" },
    { "DateScritteAManoRestano", "10/3/0", "5/3/0", "1/3/0", "12/3/0", 0, false, "5/3/0", "1/3/0", 0, "" },
    { "DataOltreQuellaDiLavoroRifiutata", "10/3/0", "V", "V", "16/3/0", 0, true, "V", "V", 0,
        "Data successiva alla data odierna" },
    { "NellEsercizioPrecedenteApertoNePrendeLAnno", "10/3/0", "V", "", "20/12/-1", 0, false, "N", "", -1,
        "" },
    // A new entry left in the previous year with a date of the current one was saved in the wrong year.
    { "DiNuovoNellEsercizioCorrenteNePrendeLAnno", "20/12/-1", "V", "V", "10/3/0", -1, false, "N", "N", 0,
        "" },
    { "OltreUnAnnoPrimaRossa", "10/3/0", "V", "", "10/3/-3", 0, true, "V", "", 0,
        "La data registrazione è oltre un anno precedente all'inizio del periodo dell'esercizio corrente" },
};

// Each case runs on both engines, so the seven cases make fourteen tests, with the engine as part
// of the name.
INSTANTIATE_TEST_SUITE_P(Casi, CatenaDataReg,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiCatena)),
    [](const auto &info) { return NomeMotoreCaso(std::get<0>(info.param), std::get<1>(info.param).nome); });

class CampiTestataFinestra : public ::testing::Test, public BaseCampi
{
protected:
    void SetUp() override { Prepara(MotoreProva::Sqlite); }
};

// A new sales invoice of the register "B", numbered by the program: 41 numbers given last year,
// 7 this year.
void FatturaNumerata(BancoTestata &banco, frmPNTest &f)
{
    // To be called on a loaded window before the causal is shown, because showing the causal is
    // what proposes the protocol number from these settings.
    f.impostazioni.msNumAutom = QStringLiteral("S");
    banco.amb.host.ImpostaParametro(QStringLiteral("Ditta.RegIvaVen"), QStringLiteral("B"));
    banco.amb.host.ImpostaParametro(QStringLiteral("Ditta.EleRegIvaVen"), QStringLiteral("B"));
    // NumDoc is the last number given, so the number proposed is one more: 42 for last year and 8
    // for this year. The update adds no row, so the register must already have one for the year.
    const auto numeri = [&](int numero, int anno) {
        EseguiInTransazione(banco.conn, banco.chiave,
            QStringLiteral("UPDATE LibriIva SET NumDoc = %1 WHERE TipoReg = 'V' AND Pref = 'B' AND Anno = %2")
                .arg(numero)
                .arg(anno));
    };
    numeri(41, banco.anno - 1);
    numeri(7, banco.anno);
}

TEST_F(CampiTestataFinestra, UnCambioDAnnoRileggeLaNumerazioneDelProtocollo)
{
    FatturaNumerata(*banco, *f);
    Nuova();
    Entra(140);
    f->txt(30)->setText(Data(10, 3));
    f->txt(40)->setText(QStringLiteral("FV"));
    f->MostraCausale(true);
    // Both come from showing the causal: "B" is the sales register set above, and 8 follows the 7
    // already given this year.
    ASSERT_EQ(f->txt(70)->text(), QStringLiteral("B"));
    ASSERT_EQ(f->txt(80)->text(), QStringLiteral("8"));

    // The protocol date follows, and the numbering goes by its year.
    f->txt(90)->clear();
    Entra(30);
    f->txt(30)->setText(Data(20, 12, -1));
    Entra(140);
    EXPECT_FALSE(InErrore(f->txt(30))) << Stato().toStdString();
    EXPECT_EQ(f->txt(20)->text(), Anno(-1));
    EXPECT_EQ(f->txt(90)->text(), Data(20, 12, -1));
    // The 41 of last year plus one. An 8 here would mean that the number still belonged to the
    // year left behind.
    EXPECT_EQ(f->txt(80)->text(), QStringLiteral("42"));

    // Within the same year the numbering is not read again.
    Esegui(QStringLiteral("UPDATE LibriIva SET NumDoc = 50 WHERE TipoReg = 'V' AND Pref = 'B' AND Anno = %1")
               .arg(banco->anno - 1));
    Entra(30);
    f->txt(30)->setText(Data(21, 12, -1));
    Entra(140);
    // A number drawn again would now be 51. Moving from 20 to 21 December keeps the year, so the
    // number already in the box stays.
    EXPECT_EQ(f->txt(80)->text(), QStringLiteral("42"));
}

TEST_F(CampiTestataFinestra, UnaRegistrazioneSalvataNonTornaAUnEsercizioPrecedente)
{
    Mostra(2);
    Entra(30);
    f->txt(30)->setText(Data(20, 12, -1));
    Entra(140);
    const QString testo
        = QStringLiteral("Data Registrazione in anno contabile diverso da quello della registrazione");
    // The same date is accepted on a new entry, whose year box simply follows it. A saved entry is
    // found by its year and number, so here the change is refused, with a message as well, and the
    // year stays.
    EXPECT_TRUE(InErrore(f->txt(30)));
    EXPECT_EQ(banco->messaggi.Testi(), QStringList { testo });
    EXPECT_EQ(f->txt(20)->text(), Anno());
}

// --- enabling by journal and VAT state --------------------------------------------------------------

struct CasoStato
{
    const char *nome;
    // Written to the row as they are, with an empty text as NULL. Small letters count like
    // capitals, as the last case shows with "s".
    const char *statoGio, *statoIva;
    bool dati; // the data boxes and their lookup buttons
    // Kept apart from the data boxes because the two states weigh differently: a VAT state alone
    // locks the data but leaves the descriptions open, while a journal state locks both.
    bool descrizioni; // the two descriptions
    // The VAT part brings its own leading space, so a label with no journal part begins with a
    // blank that belongs to the expected text.
    const char *etichetta;
};

class StatoTestata : public ::testing::TestWithParam<std::tuple<MotoreProva, CasoStato>>, public BaseCampi
{
protected:
    void SetUp() override
    {
        if (SenzaServer(std::get<0>(GetParam())))
            GTEST_SKIP() << "Nessun server configurato: PN_TEST_ODBC è vuota";
        Prepara(std::get<0>(GetParam()));
    }
};

TEST_P(StatoTestata, CampiAbilitatiDalloStatoDellaRegistrazione)
{
    const CasoStato &c = std::get<1>(GetParam());
    const auto valore = [](const char *v) {
        return *v ? QStringLiteral("'%1'").arg(QString::fromLatin1(v)) : QStringLiteral("NULL");
    };
    // Written before the entry is shown, since the boxes are enabled from the states that the
    // window reads with it.
    Esegui(QStringLiteral("UPDATE MovPnTes SET StatoGio = %1, StatoIva = %2 WHERE NumReg = 2")
               .arg(valore(c.statoGio), valore(c.statoIva)));
    Mostra(2);
    for (int i : { 30, 40, 70, 80, 90, 110, 120, 130, 150, 160, 170, 270, 300, 350, 1430, 1450 })
        EXPECT_EQ(Abilitato(f->txt(i)), c.dati) << "txt(" << i << ")";
    EXPECT_EQ(Abilitato(f->ComHlp(150)), c.dati);
    EXPECT_EQ(Abilitato(f->ComHlp(300)), c.dati);
    EXPECT_EQ(Abilitato(f->txt(100)), c.descrizioni);
    EXPECT_EQ(Abilitato(f->txt(140)), c.descrizioni);
    // The euro's fixed rate stays locked whatever the states allow.
    EXPECT_FALSE(Abilitato(f->txt(210)));
    EXPECT_EQ(f->lab(250)->text(), QString::fromLatin1(c.etichetta));
    // Asks whether the label would show inside the window, and so holds whether or not the window
    // itself is on screen.
    EXPECT_EQ(f->lab(250)->isVisibleTo(f), *c.etichetta != 0);

    // A new search gives every box back.
    f->ButtonComando(QStringLiteral("Ricerca"));
    // The same command that reads an entry from the search page leaves a shown one and goes back
    // to searching. Locks left over from the old entry would keep the operator from typing the new
    // search.
    ASSERT_EQ(f->ogComPag->Modo(), ModoPagina::Ricerca);
    for (int i : { 30, 100, 140, 150, 300 })
        EXPECT_TRUE(Abilitato(f->txt(i))) << "txt(" << i << ")";
    EXPECT_TRUE(Abilitato(f->ComHlp(150)));
}

const CasoStato CasiStato[] = {
    { "NessunoStato", "", "", true, true, "" },
    { "GiornaleStampatoIvaAggiornata", "S", "A", false, false, "Giornale Stampato Iva Aggior." },
    { "SoloIvaAggiornata", "", "A", false, true, " Iva Aggior." },
    { "GiornaleEIvaInStampa", "E", "E", false, false, "Giornale In Stampa Reg.Iva In Stampa" },
    { "RegistroIvaStampato", "", "S", false, true, " Reg.Iva Stampato" },
    { "SoloGiornaleStampato", "s", "", false, false, "Giornale Stampato" },
};

INSTANTIATE_TEST_SUITE_P(Casi, StatoTestata,
    ::testing::Combine(
        ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), ::testing::ValuesIn(CasiStato)),
    [](const auto &info) { return NomeMotoreCaso(std::get<0>(info.param), std::get<1>(info.param).nome); });

struct CasoNonTesto
{
    const char *nome;
    const char *blackList, *rifAnniPrec, *operazRilev;
    Qt::CheckState spunta;
    // The index in the list, with -1 for nothing chosen: "B" gives 2, "s" gives 1 and the unknown
    // "Q" gives -1.
    int combo;
    int opzione; // -1 none
};

class NonTestoTestata : public ::testing::TestWithParam<CasoNonTesto>, public BaseCampi
{
protected:
    void SetUp() override { Prepara(MotoreProva::Sqlite); }
};

TEST_P(NonTestoTestata, SpuntaComboEOpzioniDaiCampiNascosti)
{
    const CasoNonTesto &c = GetParam();
    Esegui(QStringLiteral("UPDATE MovPnTes SET BlackList = '%1', RifAnniPrec = '%2', OperazRilev = '%3' "
                          "WHERE NumReg = 2")
               .arg(QString::fromLatin1(c.blackList), QString::fromLatin1(c.rifAnniPrec),
                   QString::fromLatin1(c.operazRilev)));
    Mostra(2);
    EXPECT_EQ(f->Che(280)->checkState(), c.spunta);
    EXPECT_EQ(f->Cob(285)->currentIndex(), c.combo);
    // Checks all three buttons, so that a second one left on, or one lit by an unknown value, is
    // found too.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f->OptOperazRilIva(i)->isChecked(), i == c.opzione) << i;
    // Showing the values writes nothing back: the entry is unchanged.
    EXPECT_EQ(f->txt(280)->text(), QString::fromLatin1(c.blackList));
    EXPECT_EQ(f->txt(310)->text(), QString::fromLatin1(c.operazRilev));
    // Setting the controls from the hidden boxes must not count as typing. With "X" the tick is
    // off, yet box 280 still holds "X" and the entry has no change to save.
    EXPECT_TRUE(f->ogComPag->CampiCambiati(-1).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Casi, NonTestoTestata,
    ::testing::Values(CasoNonTesto { "Spuntata", "S", "B", "I", Qt::Checked, 2, 1 },
        CasoNonTesto { "Tolta", "N", "s", "F", Qt::Unchecked, 1, 2 },
        // A saved entry shows an unknown value cleared, never grey.
        CasoNonTesto { "ValoriSconosciuti", "X", "Q", "Z", Qt::Unchecked, -1, -1 }),
    [](const auto &info) { return std::string(info.param.nome); });

// --- VAT period -----------------------------------------------------------------------------------

struct CasoPeriodo
{
    const char *nome;
    int indice;
    const char *testo;
    const char *errore; // "" accepted
};

class PeriodoIvaTestata : public ::testing::TestWithParam<CasoPeriodo>, public BaseCampi
{
protected:
    void SetUp() override { Prepara(MotoreProva::Sqlite); }
};

TEST_P(PeriodoIvaTestata, MeseEAnnoDelPeriodo)
{
    const CasoPeriodo &c = GetParam();
    // The enter and leave handlers are called directly, so only this box's check runs and no other
    // box reacts to a moving focus.
    f->txt_GotFocus(static_cast<int16_t>(c.indice));
    f->txt(c.indice)->setText(QString::fromLatin1(c.testo));
    f->txt_LostFocus(static_cast<int16_t>(c.indice));
    EXPECT_EQ(InErrore(f->txt(c.indice)), *c.errore != 0);
    if (*c.errore) {
        EXPECT_EQ(Stato(), QString::fromLatin1(c.errore));
    }
    // Entered again, a box in error is left as changed even when nothing is typed.
    f->txt_GotFocus(static_cast<int16_t>(c.indice));
    // A box in error remembers the marker instead of its text. Whatever it holds then differs from
    // what is remembered, so leaving it untouched runs the check again; an accepted "12" is
    // remembered as "12".
    EXPECT_EQ(f->masTxtPrec.value(c.indice), *c.errore ? MarcatoreCampo : QString::fromLatin1(c.testo));
}

constexpr const char *MeseNo = "Mese periodo Iva non valido";
constexpr const char *AnnoNo = "Anno periodo Iva non valido";

// The accepted ranges by their edges: months 1 to 12 with 0 and 13 refused, years from 2001 with
// 2000 refused. Blank is accepted in both boxes.
INSTANTIATE_TEST_SUITE_P(Casi, PeriodoIvaTestata,
    ::testing::Values(CasoPeriodo { "Gennaio", 160, "1", "" }, CasoPeriodo { "Dicembre", 160, "12", "" },
        CasoPeriodo { "MeseZero", 160, "0", MeseNo }, CasoPeriodo { "MeseTredici", 160, "13", MeseNo },
        CasoPeriodo { "MeseVuoto", 160, "", "" }, CasoPeriodo { "Anno2001", 170, "2001", "" },
        CasoPeriodo { "Anno2000", 170, "2000", AnnoNo }, CasoPeriodo { "AnnoVuoto", 170, "", "" }),
    [](const auto &info) { return std::string(info.param.nome); });

// --- the number box and the prefix ------------------------------------------------------------------

TEST_F(CampiTestataFinestra, ZeroNelNumeroIniziaUnaNuovaRegistrazione)
{
    f->txt(20)->setText(Anno());
    Entra(10);
    f->txt(10)->setText(QStringLiteral("0"));
    // Esci and not Entra, because the new entry started on leaving may put the focus on a box
    // other than 140.
    Esci(140);
    EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Inserimento);
}

TEST(CampiTestataAppoggio, ZeroNelNumeroDellAppoggioNonIniziaNulla)
{
    // A local struct instead of the fixture, whose SetUp would already have loaded the window on
    // archive "N". Its method returns void, as the fatal assertions need.
    struct Banco : BaseCampi
    {
        void Prova()
        {
            Prepara(MotoreProva::Sqlite, QStringLiteral("A"));
            f->txt(20)->setText(Anno());
            Entra(10);
            f->txt(10)->setText(QStringLiteral("0"));
            Entra(20);
            EXPECT_EQ(f->ogComPag->Modo(), ModoPagina::Ricerca);
        }
    } b;
    b.Prova();
}

TEST_F(CampiTestataFinestra, EntrandoNelNumeroLoZeroSiSvuota)
{
    f->txt(10)->setText(QStringLiteral("0"));
    Entra(10);
    // Leaving the box with a zero starts a new entry on this archive, so a zero still there on
    // entering is cleared first.
    EXPECT_TRUE(f->txt(10)->text().isEmpty());
    EXPECT_EQ(
        f->findChild<QLabel *>(QStringLiteral("DescrCampo"))->text(), QStringLiteral("Numero Movimento"));
}

TEST_F(CampiTestataFinestra, NumeroNuovoDiDocumentoSenzaPrefissoPrendeIlPunto)
{
    Mostra(2);
    Entra(120);
    f->txt(120)->setText(QStringLiteral("15"));
    Entra(140);
    // The shown entry has no document prefix, so the new number 15 gets "." as its prefix, and the
    // document counts as changed.
    EXPECT_EQ(f->txt(110)->text(), QStringLiteral("."));
    EXPECT_TRUE(f->numeri.mbDocModif);
}

// --- the linked document ----------------------------------------------------------------------------

class DocCollegatoTestata : public ::testing::Test, public BaseCampi
{
protected:
    void SetUp() override
    {
        Prepara(MotoreProva::Sqlite);
        // Stands in for the file dialog: it records what the window asks for and returns risposta
        // at once. Left without a value, risposta plays the operator who cancels. It is put in
        // place after Prepara, which creates the window.
        f->oPassiCampi.ScegliFile = [this](const RichiestaFile &r) {
            richieste.push_back(r);
            return risposta;
        };
    }
    void PremiF2()
    {
        int16_t tasto = tasti::F2, shift = 0;
        f->txt_KeyUp(290, tasto, shift);
    }
    std::vector<RichiestaFile> richieste;
    std::optional<QString> risposta;
};

// Cancelling the dialog wrote the file name without its folder into the box.
TEST_F(DocCollegatoTestata, AnnullandoIlDialogoIlCampoResta)
{
    f->txt(290)->setText(QStringLiteral("/srv/doc/fatture/f1.pdf"));
    // No answer is set, so the dialog is cancelled. The window splits the path only to open the
    // dialog on its folder and name; the box must keep the whole path.
    PremiF2();
    ASSERT_EQ(richieste.size(), 1u);
    EXPECT_EQ(richieste[0].titolo, QStringLiteral("Nome del file da collegare"));
    EXPECT_EQ(richieste[0].filtro, QStringLiteral("Qualsiasi|*.*"));
    EXPECT_EQ(richieste[0].cartella, QStringLiteral("/srv/doc/fatture"));
    EXPECT_EQ(richieste[0].nome, QStringLiteral("f1.pdf"));
    EXPECT_EQ(f->txt(290)->text(), QStringLiteral("/srv/doc/fatture/f1.pdf"));
}

TEST_F(DocCollegatoTestata, IlFileSceltoTieneIlSegnapostoDellaCartella)
{
    // With the box empty, the dialog opens on this folder. The chosen path begins with the value
    // of the placeholder, so "/srv/doc/fatture/f2.pdf" is written as "§DOC§/fatture/f2.pdf".
    f->impostazioni.msDirDocCollegato = QStringLiteral("/srv/doc");
    f->impostazioni.msDirDocPar = QStringLiteral("§DOC§");
    f->impostazioni.msDirDocVal = QStringLiteral("/srv/doc");
    risposta = QStringLiteral("/srv/doc/fatture/f2.pdf");
    PremiF2();
    ASSERT_EQ(richieste.size(), 1u);
    EXPECT_EQ(richieste[0].cartella, QStringLiteral("/srv/doc"));
    EXPECT_EQ(f->txt(290)->text(), QStringLiteral("§DOC§/fatture/f2.pdf"));
}

// An emptied box was looked up as a file and marked red.
TEST_F(DocCollegatoTestata, CampoSvuotatoNessunDocumentoENessunErrore)
{
    QTemporaryDir cartella;
    const QString esistente = cartella.filePath(QStringLiteral("doc.pdf"));
    // Creates an empty file, closed at once when the temporary object goes; the check looks only
    // at whether the file exists.
    QFile(esistente).open(QIODevice::WriteOnly);
    const struct
    {
        QString testo;
        bool rosso;
    } casi[] = { { cartella.filePath(QStringLiteral("manca.pdf")), true }, { QString(), false },
        { esistente, false } };
    // The cases run in this order on the same box, so the emptied one, coming after the missing
    // file, also shows that the red mark is taken away.
    for (const auto &c : casi) {
        f->txt_GotFocus(290);
        f->txt(290)->setText(c.testo);
        f->txt_LostFocus(290);
        EXPECT_EQ(InErrore(f->txt(290)), c.rosso) << c.testo.toStdString();
        if (c.rosso) {
            EXPECT_EQ(Stato(), QStringLiteral("File doc collegato inesistente"));
        }
    }
}

// --- a check waiting on a message and a command arriving meanwhile ----------------------------------

class RientroControllo : public ::testing::Test, public BaseCampi
{
protected:
    // Leaves the changed prefix in a box that still has the focus, with its check not yet run, so
    // that each test can start the check in its own way.
    void SetUp() override
    {
        Prepara(MotoreProva::Sqlite);
        Mostra(2);
        Entra(70);
        f->txt(70)->setText(QStringLiteral("B"));
    }
    const QString avviso = QStringLiteral("Cambiato il prefisso: controllare se il numero è in sequenza");
};

TEST_F(RientroControllo, ComandoDuranteIlMessaggioDelControlloLanciatoDallaFinestra)
{
    // The close, or the return to a new entry, leaves the box while the focus is still there.
    bool comandoEseguito = false;
    // The command is given while the warning is open, when the box is still being left. It would
    // leave the same box again, and without the guard the warning would come twice.
    banco->messaggi.Rispondi(1, [&] {
        f->ButtonComando(QStringLiteral("Cespiti"));
        comandoEseguito = true;
    });
    f->txt_LostFocus(70);
    // Without this, a command that was never given would also leave a single warning, and the test
    // would pass for nothing.
    EXPECT_TRUE(comandoEseguito);
    EXPECT_EQ(banco->messaggi.Testi(), QStringList { avviso });
    // -1 means that no box is being left. Any other value remaining here would keep the guard up
    // after the check has ended.
    EXPECT_EQ(f->miTxtInUscita, -1);
}

TEST_F(RientroControllo, ComandoDuranteIlMessaggioDelControlloLanciatoDaUnComando)
{
    banco->messaggi.Rispondi(1, [&] { f->ButtonComando(QStringLiteral("Cespiti")); });
    // The answers are used in order: the first goes to the prefix warning, during which the second
    // command arrives, and this one to the question of the command that started the check.
    banco->messaggi.Rispondi(2);
    f->ButtonComando(QStringLiteral("Riagg.Iva"));
    // The command itself goes on after the check, up to its own question.
    EXPECT_EQ(banco->messaggi.Testi(),
        (QStringList { avviso, QStringLiteral("Confermi il riaggiornamento del movimento ?") }));
    EXPECT_EQ(f->miTxtInUscita, -1);
}

TEST_F(RientroControllo, IlCampoSiPuoLasciareDiNuovoDopoIlControllo)
{
    f->impostazioni.msIvaCassaAttiva = QStringLiteral("A");
    f->txt_LostFocus(70);
    // The box is not entered in between, so its remembered text is still the old one and the
    // change is found again. A single warning would mean that the first check had left its guard
    // set.
    f->txt_LostFocus(70);
    EXPECT_EQ(banco->messaggi.Testi(),
        QStringList({ avviso + QStringLiteral(" e il flag iva per cassa"),
            avviso + QStringLiteral(" e il flag iva per cassa") }));
}

} // namespace

namespace {

struct CasoTotale
{
    const char *nome;
    const char *testo;
    // The null pointer and the empty text differ: "" is an accepted total that stays empty and is
    // not turned into 0,00.
    const char *atteso; // nullptr: refused
};

class TotaleTestata : public ::testing::TestWithParam<CasoTotale>, public BaseCampi
{
protected:
    void SetUp() override { Prepara(MotoreProva::Sqlite); }
};

TEST_P(TotaleTestata, IlTotaleInValutaPrendeIlFormatoDellaMoneta)
{
    const CasoTotale &c = GetParam();
    // Set by hand with two decimals, so the result does not hang on the currency shown: "1234,5"
    // becomes "1.234,50".
    f->moneta.msFormMonImp = FormatoImportiMoneta(2);
    f->txt_GotFocus(230);
    f->txt(230)->setText(QString::fromLatin1(c.testo));
    f->txt_LostFocus(230);
    EXPECT_EQ(InErrore(f->txt(230)), c.atteso == nullptr);
    if (c.atteso)
        EXPECT_EQ(f->txt(230)->text(), QString::fromLatin1(c.atteso));
    else
        EXPECT_EQ(Stato(), QStringLiteral("Campo numerico: valore non valido"));
}

INSTANTIATE_TEST_SUITE_P(Casi, TotaleTestata,
    ::testing::Values(CasoTotale { "Intero", "1234", "1.234,00" },
        CasoTotale { "Decimali", "1234,5", "1.234,50" }, CasoTotale { "Vuoto", "", "" },
        // A text that is no number is refused, never shown as 0,00.
        CasoTotale { "NonNumerico", "12a", nullptr }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace

namespace {

TEST(PercorsoDocCollegato, IlSegnapostoSostituisceSoloLaCartellaScrittaUguale)
{
    EXPECT_EQ(DocCollegatoDaScelta(
                  QStringLiteral("/srv/doc/a.pdf"), QStringLiteral("§D§"), QStringLiteral("/srv/doc")),
        QStringLiteral("§D§/a.pdf"));
    // The comparison is exact: a folder in capitals is not the configured one, and the path is
    // kept whole.
    EXPECT_EQ(DocCollegatoDaScelta(
                  QStringLiteral("/SRV/DOC/a.pdf"), QStringLiteral("§D§"), QStringLiteral("/srv/doc")),
        QStringLiteral("/SRV/DOC/a.pdf"));
    // Every path begins with an empty text, so a placeholder with no folder must be left out, or
    // it would be put in front of any file chosen.
    EXPECT_EQ(DocCollegatoDaScelta(QStringLiteral("/srv/doc/a.pdf"), QStringLiteral("§D§"), QString()),
        QStringLiteral("/srv/doc/a.pdf"));
    // Backslashes separate folders on every platform, since a path written on Windows may be read
    // elsewhere.
    EXPECT_EQ(NomeFile(QStringLiteral("C:\\doc\\a.pdf")), QStringLiteral("a.pdf"));
    EXPECT_EQ(CartellaFile(QStringLiteral("C:\\doc\\a.pdf")), QStringLiteral("C:\\doc"));
    // A bare name has no folder, and the result is empty rather than the name itself.
    EXPECT_EQ(CartellaFile(QStringLiteral("a.pdf")), QString());
}

} // namespace

namespace {

struct CasoTastoProtocollo
{
    const char *nome;
    int tasto;
    int16_t shift;
    bool inserimento;
    const char *atteso;
};

class TastoProtocollo : public ::testing::TestWithParam<CasoTastoProtocollo>, public BaseCampi
{
protected:
    void SetUp() override { Prepara(MotoreProva::Sqlite); }
};

TEST_P(TastoProtocollo, SoloF2InInserimentoRiproponeIlNumero)
{
    const CasoTastoProtocollo &c = GetParam();
    FatturaNumerata(*banco, *f);
    if (c.inserimento) {
        Nuova();
        f->txt(30)->setText(Data(10, 3));
        f->txt(40)->setText(QStringLiteral("FV"));
        f->MostraCausale(true);
    } else {
        Mostra(2);
        // The same register as in the new entry, so that the mode of the page is what keeps the
        // number from being proposed again.
        f->txt(70)->setText(QStringLiteral("B"));
    }
    // A number the register would not propose: 99 left in the box means that the key did nothing,
    // 8 that the number was drawn again from the 7 given this year.
    f->txt(80)->setText(QStringLiteral("99"));
    int16_t tasto = static_cast<int16_t>(c.tasto);
    int16_t shift = c.shift;
    f->txt_KeyUp(80, tasto, shift);
    EXPECT_EQ(f->txt(80)->text(), QString::fromLatin1(c.atteso));
}

// Despite the test's name, F7 and F12 with shift 1 propose the number as F2 does. Shift with F2
// does not, nor do F8 and F10, and on a shown entry not even F2.
INSTANTIATE_TEST_SUITE_P(Casi, TastoProtocollo,
    ::testing::Values(CasoTastoProtocollo { "F2", tasti::F2, 0, true, "8" },
        CasoTastoProtocollo { "F7", tasti::F2 + 5, 0, true, "8" },
        CasoTastoProtocollo { "F12ConShift", tasti::F12, 1, true, "8" },
        CasoTastoProtocollo { "ShiftF2", tasti::F2, 1, true, "99" },
        CasoTastoProtocollo { "F8", tasti::F2 + 6, 0, true, "99" },
        CasoTastoProtocollo { "F10", tasti::F10, 0, true, "99" },
        CasoTastoProtocollo { "F2SuUnaRegistrazioneMostrata", tasti::F2, 0, false, "99" }),
    [](const auto &info) { return std::string(info.param.nome); });

} // namespace

namespace {

// No entry is shown or started here, so the window stays on its search page, where the date and
// the year serve to find an entry and not to record one.
class RicercaTestata : public ::testing::Test, public BaseCampi
{
protected:
    void SetUp() override { Prepara(MotoreProva::Sqlite); }
    // A whole visit to the date box, entered, typed and left, through the handlers and without
    // moving the focus.
    void Data30(const QString &data)
    {
        f->txt_GotFocus(30);
        f->txt(30)->setText(data);
        f->txt_LostFocus(30);
    }
};

TEST_F(RicercaTestata, InRicercaLAnnoSegueLaDataAncheRifiutata)
{
    f->txt(20)->setText(Anno());
    Data30(Data(20, 12, -1));
    EXPECT_EQ(f->txt(20)->text(), Anno(-1));
    EXPECT_FALSE(InErrore(f->txt(30)));
    // A date more than a year back is refused, but the search still takes its calendar year.
    Data30(Data(10, 3, -3));
    // For such a date the fiscal-year check gives no year, as EsercizioTestata shows with 0, so
    // the search has to take the year from the date itself.
    EXPECT_EQ(f->txt(20)->text(), Anno(-3));
    EXPECT_FALSE(InErrore(f->txt(30)));
}

TEST_F(RicercaTestata, LAnnoConIlNumeroAZeroNonRinnovaIlTestoRicordato)
{
    f->txt(10)->setText(QStringLiteral("0"));
    f->masTxtPrec[20] = QStringLiteral("prima");
    f->txt_GotFocus(20);
    // With a zero in the number, entering the year keeps what was remembered before, so a year
    // changed earlier still counts as changed on leaving. The description below shows that the
    // handler did run.
    EXPECT_EQ(f->masTxtPrec.value(20), QStringLiteral("prima"));
    EXPECT_FALSE(f->findChild<QLabel *>(QStringLiteral("DescrCampo"))->text().isEmpty());
}

TEST_F(RicercaTestata, SoloMaiuscoleEMinuscoleNonSonoUnCambio)
{
    f->txt(110)->setText(QStringLiteral("ab"));
    f->txt_GotFocus(110);
    f->txt(110)->setText(QStringLiteral("AB"));
    f->txt_LostFocus(110);
    // "ab" and "AB" are the same prefix, so the document is not marked as changed; "AC" then
    // differs in a letter and marks it.
    EXPECT_FALSE(f->numeri.mbDocModif);
    f->txt_GotFocus(110);
    f->txt(110)->setText(QStringLiteral("AC"));
    f->txt_LostFocus(110);
    EXPECT_TRUE(f->numeri.mbDocModif);
}

} // namespace
