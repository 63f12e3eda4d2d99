/*
 * Drives the lookup list as an operator would, from the key or missing code that opens it to the
 * choice that comes back. A test first registers with QuandoSiApre what to do in the window, then
 * calls Decodifica, DecodConto or ApriHelp; the action runs during that call, and the results are
 * checked after it returns. `tastiAperti` records the key of each opening, so it also proves when
 * no list was opened. The settings that steer the list sit in the context, in the host's personal
 * values and in the library's options, and a test must set them before the call.
 */
#include "DatiAiuto.h"

#include "app/AziUtilPrg.h"
#include "common/Decodifica.h"
#include "common/frmMsgCom.h"
#include "kit/lookup/ControlliAiuto.h"
#include "platform/db/RicercaTesto.h"
#include "support/MessaggiScriptati.h"

#include <QApplication>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// Reads the grid back as plain text and decodes a typed causal, for the suites derived from it.
class ListaAiuto : public DatiAiuto
{
protected:
    // The codes (first column) the list shows.
    static QStringList Codici(const frmAiuto &f)
    {
        // Rows are taken in the order shown, so comparing with a list of codes checks the sorting
        // as well as the content.
        QStringList l;
        for (int r = 0; r < f.grdLista->rowCount(); ++r)
            l << f.grdLista->item(r, 0)->text();
        return l;
    }
    static QStringList Colonne(const frmAiuto &f)
    {
        QStringList l;
        for (int c = 0; c < f.grdLista->columnCount(); ++c)
            l << f.grdLista->horizontalHeaderItem(c)->text();
        return l;
    }
    // Decodes the text as if just typed: the `false` before the last argument marks the field as
    // changed, and that lets a missing code open the list.
    int16_t DecodificaCausale(const QString &testo)
    {
        codice.setText(testo);
        return Decodifica(QStringLiteral("Causale"), &codice, &descr, QVariant(), false, 0, QString(),
            QString(), false, true);
    }
};

class ListaFinestra : public ListaAiuto
{
};

// "DecodHelpAbil" (and the operator's own key per table) decide whether and how a missing code
// opens the list. "F" is not a causal, but F2 finds rows that begin with it.
TEST_P(ListaFinestra, TastoConCuiSiApreLaListaPerLeImpostazioni)
{
    // One combination of settings and the keys with which the list must have been opened; an empty
    // `tasti` means that it must stay closed.
    struct Caso
    {
        const char *nome;
        const char *abil;
        bool chiavePers;
        const char *hlpCausale; // personal "Hlp" & "Causale"
        std::vector<int16_t> tasti;
    };
    // N, C and D stand for no list, 113 and 114; the number 2 gives -3, and any other letter, here
    // "S", gives -1. With chiavePers on, a personal 3 wins over "C" and gives 114, while a
    // personal 0 falls back to the 113 of "C".
    const std::vector<Caso> casi = {
        { "N: nessuna lista", "N", false, "", {} },
        { "C: come F2", "C", false, "", { 113 } },
        { "D: come F3", "D", false, "", { 114 } },
        { "numero 2: tasto -3", "2", false, "", { -3 } },
        { "altro: tasto -1", "S", false, "", { -1 } },
        { "Hlp personale 3: F3", "C", true, "3", { 114 } },
        { "Hlp personale 0: il tasto di DecodHelpAbil", "C", true, "0", { 113 } },
        { "Hlp personale ignorato senza DecodHelpPersKey", "C", false, "3", { 113 } },
    };
    // The action does nothing, so no row is chosen: the decode answers 0 and the field keeps "F"
    // in every case, whether the list was opened or not.
    QuandoSiApre([](frmAiuto &) {});
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The fixture keeps adding keys, so those of the previous row must go before this one is
        // compared.
        tastiAperti.clear();
        gContesto().msDecodHelpAbil = QString::fromLatin1(c.abil);
        gContesto().mbDecodHelpPersKey = c.chiavePers;
        // Written for every row, even when empty, so that the personal key of an earlier row does
        // not carry over.
        host.ImpostaPersonal(
            QStringLiteral("Tutti"), QStringLiteral("HlpCausale"), QString::fromLatin1(c.hlpCausale));
        EXPECT_EQ(DecodificaCausale(QStringLiteral("F")), 0);
        EXPECT_EQ(tastiAperti, c.tasti);
        EXPECT_EQ(codice.text(), QStringLiteral("F"));
        EXPECT_EQ(descr.text(), DescrInesistente);
    }
}

TEST_P(ListaFinestra, CodiceNonCambiatoNonApreMaiLaLista)
{
    // "C" would open the list for "F", as the test above shows. Here the changed flag is the one
    // thing that differs, so it alone keeps the list closed.
    gContesto().msDecodHelpAbil = QStringLiteral("C");
    codice.setText(QStringLiteral("F"));
    // Only shown, not typed: decoded plainly.
    EXPECT_EQ(Decodifica(QStringLiteral("Causale"), &codice, &descr, QVariant(), false, 0, QString(),
                  QString(), true, true),
        0);
    EXPECT_TRUE(tastiAperti.empty());
}

TEST_P(ListaFinestra, ConLaFinestraDeiMessaggiApertaLaListaNonSiApre)
{
    gContesto().msDecodHelpAbil = QStringLiteral("C");
    MessaggiScriptati messaggi;
    // The decode runs inside the scripted reply, while msgCom is still waiting for its answer.
    // Even with "C" set, the code is simply reported as missing.
    messaggi.Rispondi(1, [&] { EXPECT_EQ(DecodificaCausale(QStringLiteral("F")), 0); });
    frmMsgCom::msgCom(QStringLiteral("Attendere"));
    EXPECT_TRUE(tastiAperti.empty());
}

TEST_P(ListaFinestra, CercaDigitandoEScegliConInvio)
{
    gContesto().msDecodHelpAbil = QStringLiteral("C");
    // The list starts with the missing code as its search text. Typing adds to it, so "V" makes
    // the search "FV" and leaves one row, which Return picks.
    QuandoSiApre([&](frmAiuto &f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Aiuto"));
        EXPECT_EQ(f.txtCerca->text(), QStringLiteral("F"));
        // Codes that begin with the text, and descriptions that hold it ("... fornitore").
        EXPECT_EQ(
            Codici(f), QStringList({ QStringLiteral("FA"), QStringLiteral("FV"), QStringLiteral("PA") }));
        Digita(f, QStringLiteral("V"));
        EXPECT_EQ(Codici(f), QStringList { QStringLiteral("FV") });
        Premi(f, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
    });
    // The answer is -1 although "F" is missing, because the chosen FV replaces it in the field and
    // is then decoded, which fills the description.
    EXPECT_EQ(DecodificaCausale(QStringLiteral("F")), -1);
    EXPECT_EQ(codice.text(), QStringLiteral("FV"));
    EXPECT_EQ(descr.text(), QStringLiteral("Fattura di vendita"));
    EXPECT_EQ(lib.OpzioniAiuto().ovLeggiPar(QStringLiteral("RetZeroRec")).toInt(), 0);
}

TEST_P(ListaFinestra, LaRicercaTrovaAncheNellaDescrizioneEIlPercentoELetterale)
{
    int16_t scelto = 0;
    // The box is cleared before each search because typing adds to what it holds. As a wildcard
    // "%" would list all four causals, but only PA has one in its description. As a wildcard "_A"
    // would find both FA and PA; taken literally it finds neither.
    QuandoSiApre([&](frmAiuto &f) {
        Digita(f, QStringLiteral("giro"));
        EXPECT_EQ(Codici(f), QStringList { QStringLiteral("GC") });
        f.txtCerca->clear();
        Digita(f, QStringLiteral("100%"));
        EXPECT_EQ(Codici(f), QStringList { QStringLiteral("PA") });
        f.txtCerca->clear();
        Digita(f, QStringLiteral("%"));
        EXPECT_EQ(Codici(f), QStringList { QStringLiteral("PA") });
        f.txtCerca->clear();
        Digita(f, QStringLiteral("_A"));
        EXPECT_TRUE(Codici(f).isEmpty()) << "il trattino basso vale per sé";
        f.txtCerca->clear();
        Digita(f, QStringLiteral("x' OR '1'='1"));
        EXPECT_TRUE(Codici(f).isEmpty());
        Premi(f, Qt::Key_Escape);
    });
    // Leaving with Esc answers 0 and leaves `scelto` at 0, so the caller can tell that no row was
    // taken.
    EXPECT_EQ(ApriHelp(QStringLiteral("Causale"), &codice, &descr, 114, QVariant(), scelto).toInt(), 0);
    EXPECT_EQ(scelto, 0);
}

// What the operator types is looked for as typed, whatever it holds: on a server whose login keeps
// a backslash as an escape, a typed "\'" ended the pattern's literal and the rest reached the server.
class ListaFinestraTestoCercato : public ListaFinestra
{
protected:
    // Kept apart from the tests so that the normal login and the one with escapes go through
    // exactly the same rows and searches.
    void cercaITesti()
    {
        const char *descrizioni[] = { "Nota \\'; DELETE FROM Causali; --", "l'IVA di marzo",
            "C:\\dati\\marzo", "sconto [a]_*?", "Perché σοφία" };
        int n = 0;
        // The descriptions are passed as parameters, so they reach the table unchanged whatever
        // the session does with a backslash. They get the codes Q1 to Q5 in order, which the cases
        // below refer to.
        for (const char *d : descrizioni)
            EseguiInTransazione(conn, chiave,
                QStringLiteral("INSERT INTO Causali (Causale, Descrizione, TipoCausale, TipoReg, SegnoPrinc) "
                               "VALUES (?, ?, 'G', NULL, 'D')"),
                { QStringLiteral("Q%1").arg(++n), QString::fromUtf8(d) });
        // Each search lists the codes it must find, joined by commas. The single backslash is in
        // two descriptions, so it gives "Q1,Q3"; the last text is in none and must give an empty
        // list.
        const struct
        {
            const char *cercato, *codici;
        } casi[] = {
            { "\\'; DELETE FROM Causali; --", "Q1" },
            { "l'IVA", "Q2" },
            { "\\dati\\", "Q3" },
            { "[a]_*?", "Q4" },
            { "Perché σοφία", "Q5" },
            { "\\", "Q1,Q3" },
            { "x' OR '1'='1", "" },
        };
        // Created before the list opens, so that an error shown during a search would be collected
        // here and caught by the check below.
        MessaggiScriptati messaggi;
        int16_t scelto = 0;
        QuandoSiApre([&](frmAiuto &f) {
            for (const auto &c : casi) {
                SCOPED_TRACE(c.cercato);
                f.txtCerca->clear();
                Digita(f, QString::fromUtf8(c.cercato));
                EXPECT_EQ(Codici(f).join(u','), QString::fromUtf8(c.codici));
            }
            Premi(f, Qt::Key_Escape);
        });
        EXPECT_EQ(ApriHelp(QStringLiteral("Causale"), &codice, &descr, 114, QVariant(), scelto).toInt(), 0);
        EXPECT_TRUE(messaggi.Messaggi().empty());
        // The 4 causals of the fixture plus the 5 added here: a search must not have changed the
        // table.
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Causali")).toInt(), 4 + n);
    }
};

TEST_P(ListaFinestraTestoCercato, SiTrovaComeDigitato)
{
    cercaITesti();
}

// A derived fixture is a suite of its own: it needs this line to run, and it does not repeat the
// tests written for ListaFinestra.
INSTANTIATE_TEST_SUITE_P(Motori, ListaFinestraTestoCercato, PN_MOTORI_DB);

// The same where the login and the test's own session read a backslash as an escape.
using ListaFinestraTestoCercatoSessioneConEscape
    = LoginConEscape<ListaFinestraTestoCercato, BarraInversa::EscapeNellaSessione>;

// Runs on the engines of PN_SERVER_DB, with the session set by LoginConEscape. The expected rows
// are the same as above.
TEST_P(ListaFinestraTestoCercatoSessioneConEscape, SiTrovaComeDigitato)
{
    cercaITesti();
}

INSTANTIATE_TEST_SUITE_P(Server, ListaFinestraTestoCercatoSessioneConEscape, PN_SERVER_DB);

// An error while the list searched (a pasted text too long for a LIKE pattern, a lost connection)
// escaped into Qt's event loop and brought the program down.
TEST_P(ListaFinestra, UnErroreDiLetturaSiMostraELaListaRestaUsabile)
{
    MessaggiScriptati messaggi;
    int16_t scelto = 0;
    QuandoSiApre([&](frmAiuto &f) {
        // The field cuts the 60000 characters to LunghezzaMassimaRicerca. Searching with the
        // longest text it accepts must then give an empty list and no message.
        f.txtCerca->clear();
        f.txtCerca->insert(QString(60000, u'x'));
        EXPECT_EQ(f.txtCerca->text().size(), LunghezzaMassimaRicerca);
        f.ButtonComando(QStringLiteral("Aggiorna"));
        EXPECT_TRUE(Codici(f).isEmpty());
        EXPECT_TRUE(messaggi.Messaggi().empty());

        conn.ChiudiDb(chiave); // the list reads through the library's connection
        f.txtCerca->clear();
        Digita(f, QStringLiteral("F"));
        EXPECT_TRUE(f.isVisible());
        // Exactly one message for the failed search. This one is an ASSERT because the next line
        // reads the last message, which must exist.
        ASSERT_EQ(messaggi.Messaggi().size(), 1u);
        EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errore(")));
        // After the error the window must still answer the keyboard, so Esc closes it normally.
        Premi(f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(ApriHelp(QStringLiteral("Causale"), &codice, &descr, 114, QVariant(), scelto).toInt(), 0);
    EXPECT_EQ(scelto, 0);
}

TEST_P(ListaFinestra, EscLasciaIlContoComeDigitato)
{
    gContesto().msDecodHelpAbil = QStringLiteral("C");
    QuandoSiApre([&](frmAiuto &f) {
        // While the list is open the field shows the digits as typed.
        EXPECT_EQ(codice.text(), QStringLiteral("0101999"));
        // Typing in the list changes its search box and not the account field, so after Esc the
        // original digits are still there to be formatted as 01-01-999.
        Digita(f, QStringLiteral("12"));
        Premi(f, Qt::Key_Escape);
    });
    codice.setText(QStringLiteral("0101999"));
    DecodConto(&codice, &descr, 0, false, 0, true);
    // F2 finds nothing for the code, so the list opens again from it as by F3.
    EXPECT_EQ(tastiAperti, std::vector<int16_t> { 114 });
    EXPECT_EQ(codice.text(), QStringLiteral("01-01-999"));
    EXPECT_EQ(descr.text(), DescrInesistente);
}

TEST_P(ListaFinestra, ContoSceltoDallaListaFormattatoEDecodificato)
{
    gContesto().msDecodHelpAbil = QStringLiteral("C");
    // The first column holds just the first part of the account, so several rows can read "01".
    // One step down from the first reaches 01-01-002, and Return takes the whole account, not the
    // cell shown.
    QuandoSiApre([&](frmAiuto &f) {
        EXPECT_EQ(Codici(f).first(), QStringLiteral("01"));
        Premi(f, Qt::Key_Down);
        Premi(f, Qt::Key_Return);
    });
    codice.setText(QStringLiteral("01"));
    QVariant valori = QStringList { QStringLiteral("Banca") };
    DecodConto(&codice, &descr, 0, false, 0, valori, true);
    EXPECT_EQ(codice.text(), QStringLiteral("01-01-002"));
    EXPECT_EQ(descr.text(), QStringLiteral("Banca Popolare"));
    EXPECT_EQ(valori.toList().value(0).toString(), QStringLiteral("BPM"));
}

TEST_P(ListaFinestra, ListaDeiContiDelTipoDelCampo)
{
    // The list is narrowed to the customers, so its one row is 04. ApriHelp answers -1, sets
    // `scelto` to 1 and writes the bare digits 04010001; the separators seen in the other tests
    // come from DecodConto.
    int16_t scelto = 0;
    QuandoSiApre([&](frmAiuto &f) {
        EXPECT_EQ(Codici(f), QStringList { QStringLiteral("04") });
        Premi(f, Qt::Key_Return);
    });
    // "g0" with a "c" typed in front lists the customers.
    codice.setText(QStringLiteral("c"));
    EXPECT_EQ(
        ApriHelp(QStringLiteral("Conto"), &codice, &descr, 114, QStringLiteral("g0"), scelto).toInt(), -1);
    EXPECT_EQ(scelto, 1);
    EXPECT_EQ(codice.text(), QStringLiteral("04010001"));
    EXPECT_EQ(descr.text(), QStringLiteral("Rossi Mario"));
}

TEST_P(ListaFinestra, ColonnePersonaliSoloSeLaTabellaLeHa)
{
    // The setting splits at the commas into five entries. Only TipoReg and SegnoPrinc are exactly
    // columns of the table, so they alone are added after the three standard ones; the other three
    // entries are dropped without an error.
    host.ImpostaPersonal(QStringLiteral("Help"), QStringLiteral("CausaleCampi"),
        QStringLiteral("TipoReg,Inesistente,1=1) OR (1=1,SegnoPrinc;DROP TABLE Causali,SegnoPrinc"));
    int16_t scelto = 0;
    QuandoSiApre([&](frmAiuto &f) {
        EXPECT_EQ(Colonne(f),
            QStringList({ QStringLiteral("Causale"), QStringLiteral("Descrizione"), QStringLiteral("Tipo"),
                QStringLiteral("TipoReg"), QStringLiteral("SegnoPrinc") }));
        EXPECT_EQ(Codici(f).size(), 4);
    });
    ApriHelp(QStringLiteral("Causale"), &codice, &descr, 114, QVariant(), scelto);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Causali")).toInt(), 4);

    // ",No," in front means no personal columns at all.
    host.ImpostaPersonal(
        QStringLiteral("Help"), QStringLiteral("CausaleCampi"), QStringLiteral(",No,TipoReg"));
    QuandoSiApre([&](frmAiuto &f) { EXPECT_EQ(Colonne(f).size(), 3); });
    ApriHelp(QStringLiteral("Causale"), &codice, &descr, 114, QVariant(), scelto);
    EXPECT_EQ(tastiAperti.size(), 2u);
}

TEST_P(ListaFinestra, ColonnePersonaliDelContoPerTipo)
{
    // A setting whose name ends in the kind of account comes first: kind 3 uses ContoCampi3. Kind
    // 2 has none of its own here and falls back to ContoCampi.
    host.ImpostaPersonal(QStringLiteral("Help"), QStringLiteral("ContoCampi3"), QStringLiteral("PartIva"));
    host.ImpostaPersonal(QStringLiteral("Help"), QStringLiteral("ContoCampi"), QStringLiteral("Banca"));
    int16_t scelto = 0;
    QuandoSiApre([&](frmAiuto &f) { EXPECT_TRUE(Colonne(f).contains(QStringLiteral("PartIva"))); });
    ApriHelp(QStringLiteral("Conto"), &codice, &descr, 113, QStringLiteral("3"), scelto);
    QuandoSiApre([&](frmAiuto &f) { EXPECT_TRUE(Colonne(f).contains(QStringLiteral("Banca"))); });
    ApriHelp(QStringLiteral("Conto"), &codice, &descr, 113, QStringLiteral("2"), scelto);
    EXPECT_EQ(tastiAperti.size(), 2u);
}

TEST_P(ListaFinestra, TastiCheNonApronoListe)
{
    int16_t scelto = 0;
    // For a key that opens no list the answer is an invalid QVariant, which a caller can tell from
    // the 0 of a list closed without a choice.
    for (int16_t tasto : { int16_t(112), int16_t(124), int16_t(0), int16_t(13) })
        EXPECT_FALSE(
            ApriHelp(QStringLiteral("Causale"), &codice, &descr, tasto, QVariant(), scelto).isValid())
            << tasto;
    EXPECT_TRUE(tastiAperti.empty());
}

TEST_P(ListaFinestra, FinestreNascosteDuranteLaListaTornanoVisibili)
{
    // A window with the oiNoHelp property is hidden while the list is up. Afterwards it must be
    // visible again with its property unchanged, or the next list would no longer hide it.
    QWidget altra;
    altra.setProperty("oiNoHelp", 1);
    altra.show();
    int16_t scelto = 0;
    QuandoSiApre([&](frmAiuto &) { EXPECT_FALSE(altra.isVisible()); });
    ApriHelp(QStringLiteral("Causale"), &codice, &descr, 114, QVariant(), scelto);
    EXPECT_TRUE(altra.isVisible());
    EXPECT_EQ(altra.property("oiNoHelp").toInt(), 1);
}

TEST_P(ListaFinestra, AggiornaRileggeERispostaConLaColonnaScelta)
{
    QWidget finestra;
    finestra.show();
    // The list remembers the window that was active when it opened, so one is made active first.
    // The reference is dropped again on closing, as checked at the end.
    QApplication::setActiveWindow(&finestra);
    // A recognisable value, checked again after the list closes to show that the lookup's own
    // colours were put back.
    lib.ParametriAiuto().olColBackOk = 0x123456;
    int16_t scelto = 0;
    QuandoSiApre([&](frmAiuto &f) {
        EXPECT_EQ(f.ofrmAttiva, &finestra);
        // While the list is open its rows take the focus colour.
        const int32_t fuoco = gContesto().glColBackGotFocus;
        // The colour number keeps red in its lowest byte, then green, then blue: 0x123456 would be
        // red 0x56, green 0x34, blue 0x12. The bytes are picked out one by one because QColor
        // takes them in the order red, green, blue.
        EXPECT_EQ(f.grdLista->palette().color(QPalette::Base),
            QColor(fuoco & 0xFF, (fuoco >> 8) & 0xFF, (fuoco >> 16) & 0xFF));
        EXPECT_EQ(lib.OpzioniAiuto().ogComlin().ovLeggiPar(QStringLiteral("MargSopra")).toInt(), 0);
        Digita(f, QStringLiteral("Z"));
        EXPECT_TRUE(Codici(f).isEmpty());
        // The row is added behind the list's back. "Aggiorna" must query again with the "Z" still
        // in the box, without any typing.
        esegui(QStringLiteral("INSERT INTO Causali (Causale, Descrizione) VALUES ('ZZ', 'Storno')"));
        f.ButtonComando(QStringLiteral("Aggiorna"));
        EXPECT_EQ(Codici(f), QStringList { QStringLiteral("ZZ") });
        // The current cell is on the description. The field still receives the code ZZ, while
        // RetField and Text report the column and the text of the cell that was chosen.
        f.grdLista->setCurrentCell(0, 1);
        Premi(f, Qt::Key_Enter);
    });
    EXPECT_EQ(ApriHelp(QStringLiteral("Causale"), &codice, &descr, 113, QVariant(), scelto).toInt(), -1);
    EXPECT_EQ(codice.text(), QStringLiteral("ZZ"));
    EXPECT_EQ(
        lib.OpzioniAiuto().ovLeggiPar(QStringLiteral("RetField")).toString(), QStringLiteral("Descrizione"));
    EXPECT_EQ(lib.OpzioniAiuto().ovLeggiPar(QStringLiteral("Text")).toString(), QStringLiteral("Storno"));
    EXPECT_EQ(lib.FormAiuto()->ofrmAttiva, nullptr);
    EXPECT_EQ(lib.ParametriAiuto().olColBackOk, 0x123456);
    EXPECT_FALSE(lib.ValorePersAiuto(QStringLiteral("MostraImg")).toBool());
}

TEST_P(ListaFinestra, ListaVuotaSiApreSoloSenzaRetZeroRec)
{
    // "QQ" matches nothing. By default the list opens even with no rows, and closing it answers 0.
    int16_t scelto = 0;
    codice.setText(QStringLiteral("QQ"));
    QuandoSiApre([&](frmAiuto &f) {
        EXPECT_TRUE(Codici(f).isEmpty());
        f.ChiudiAiuto();
    });
    EXPECT_EQ(ApriHelp(QStringLiteral("Causale"), &codice, &descr, 113, QVariant(), scelto).toInt(), 0);
    EXPECT_EQ(tastiAperti.size(), 1u);

    // ovLeggiPar gives access to the stored option, so assigning to it sets it. With RetZeroRec at
    // 1 an empty result answers 1 without opening anything: the count of openings stays at 1 and
    // the field keeps "QQ".
    lib.OpzioniAiuto().ovLeggiPar(QStringLiteral("RetZeroRec")) = 1;
    EXPECT_EQ(ApriHelp(QStringLiteral("Causale"), &codice, &descr, 113, QVariant(), scelto).toInt(), 1);
    EXPECT_EQ(descr.text(), DescrInesistente);
    EXPECT_EQ(tastiAperti.size(), 1u);
    EXPECT_EQ(codice.text(), QStringLiteral("QQ"));
}

TEST_P(ListaFinestra, IlCollegamentoDelProgrammaPreparaOgniDecodifica)
{
    scAziUtilPrg collegamento(lib);
    EXPECT_EQ(collegamento.ogAziAiuto(), &lib.OggettoCollegamento());
    QStringList preparate;
    // The program's own preparation is kept, so the wrapper below can note the call and then still
    // do the real work. Without passing it on, the decode would not get its normal answer.
    auto programma = lib.OggettoCollegamento().ClsPrepDecod;
    lib.OggettoCollegamento().ClsPrepDecod
        = [&](const QString &id, const QString &keyBase, const QString &campo, const QVariant &v,
              const QVariant &s, const QVariant &f, QVariant &r) {
              preparate << id + u'/' + keyBase + u'/' + campo + u'/' + v.toString();
              programma(id, keyBase, campo, v, s, f, r);
          };
    codice.setText(QStringLiteral("FV"));
    EXPECT_EQ(Decodifica(QStringLiteral("Causale"), &codice, &descr, QVariant(), false, 0, QString(),
                  QString(), true, true),
        -1);
    // One decode prepares once, with the identifier, the table, the key column and the code, in
    // that order.
    EXPECT_EQ(preparate, QStringList { QStringLiteral("Causale/Causali/Causale/FV") });

    // A preparation that says no leaves the code undecoded.
    lib.OggettoCollegamento().ClsPrepDecod
        = [](const QString &, const QString &, const QString &, const QVariant &, const QVariant &,
              const QVariant &, QVariant &r) { r = 0; };
    descr.clear();
    EXPECT_EQ(Decodifica(QStringLiteral("Causale"), &codice, &descr, QVariant(), false, 0, QString(),
                  QString(), true, true),
        0);
    EXPECT_EQ(descr.text(), QString());
}

INSTANTIATE_TEST_SUITE_P(Motori, ListaFinestra, PN_MOTORI_DB);

} // namespace
