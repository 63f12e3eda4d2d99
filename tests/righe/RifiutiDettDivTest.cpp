// What the books cannot hold is refused by the line's save, typed into the real fields: a code
// the decoder does not find, an amount that is not Italian or has more decimals than the
// currency. A refused line writes nothing; an accepted one stores exactly what was shown.

#include "BancoRighe.h"

#include "common/FrmCompetenza.h"

#include "kit/ui/MarcaErrore.h"
#include "platform/util/Utilita.h"
#include "support/RigaCambiataAltrove.h"

#include <QApplication>

namespace pn::test {

struct CasoRifiuto
{
    const char *nome;
    int campo;
    const char *digitato;
    const char *rifiuto; // the refusal's text; empty: the line is saved
    const char *importo; // the stored amount of a saved line
};

using RifiutiDettDiv = RigaAltroveEditore<ProvaDettDiv>;

TEST_P(RifiutiDettDiv, RifiutatoConIlCampoNominatoOSalvatoComeMostrato)
{
    const std::vector<CasoRifiuto> casi {
        { "contoInesistente", 20, "9999999", "Codice inesistente nel campo Conto: 99-99-999", "" },
        { "contropartitaInesistente", 150, "9999999", "Codice inesistente nel campo Contropartita: 99-99-999",
            "" },
        { "centroDiCostoInesistente", 130, "ZZ", "Codice inesistente nel campo Centro di costo: ZZ", "" },
        { "importoConSeparatoriInglesi", 30, "1,234.56",
            "Il valore del campo Importo non è valido: non è un importo", "" },
        { "importoConPiuDecimaliDellaMoneta", 30, "12,345678",
            "Il valore del campo Importo non è valido: al massimo 2 decimali", "" },
        { "importoInLettere", 30, "abc", "Il valore del campo Importo non è valido: non è un importo", "" },
        { "importoItaliano", 30, "1.234,56", "", "1234.56" },
        { "importoConZeriFinali", 30, "12,3000", "", "12.3" },
    };
    mostra();
    for (const CasoRifiuto &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        f->Comando(QStringLiteral("Annulla"));
        // The new line the editor opens again once the only one is given up, before the next.
        ASSERT_TRUE(AttendiAzioniDifferite(*f));
        f->Comando(QStringLiteral("Nuovo"));
        digita(20, QStringLiteral("0102001"));
        digita(30, QStringLiteral("10"));
        digita(c.campo, QString::fromUtf8(c.digitato));
        salva();
        if (*c.rifiuto) {
            EXPECT_EQ(f->msStato, QString::fromUtf8(c.rifiuto));
            EXPECT_EQ(QApplication::focusWidget(), f->txt(c.campo)) << "the focus goes to the field";
            EXPECT_EQ(righeScritte(), 0);
            // Once more through the field and the save: still refused, and still as typed.
            tab();
            f->txt(c.campo)->setFocus();
            tab();
            salva();
            EXPECT_EQ(f->txt(c.campo)->text(), QString::fromUtf8(c.digitato));
            EXPECT_EQ(f->msStato, QString::fromUtf8(c.rifiuto));
            EXPECT_EQ(righeScritte(), 0);
        } else {
            ASSERT_EQ(righeScritte(), 1) << f->msStato.toStdString();
            EXPECT_EQ(
                Valuta::daDouble(valore(QStringLiteral("SELECT ImportoMon FROM MovPnDettApp")).toDouble()),
                *Valuta::daTesto(QString::fromLatin1(c.importo)));
        }
    }
}

TEST_P(RifiutiDettDiv, ImportoRifiutatoRestaComeDigitato)
{
    mostra();
    f->Comando(QStringLiteral("Nuovo"));
    for (const char *testo : { "1,234.56", "12,345678" }) {
        SCOPED_TRACE(testo);
        digita(30, QString::fromLatin1(testo));
        EXPECT_TRUE(InErrore(f->txt(30)));
        EXPECT_EQ(f->msStato, QStringLiteral("Campo numerico: valore non valido"));
        f->txt(30)->setFocus();
        tab();
        EXPECT_EQ(f->txt(30)->text(), QString::fromLatin1(testo)) << "never rewritten as another amount";
    }
}

// F10 ("Inserisci") on a stored line with a change settles the change first. Refused, it leaves no
// insertion point behind: the next ordinary new line goes at the end, not in the middle of the
// entry. Saved, the new line goes before the current one.
struct CasoInserisci
{
    const char *nome;
    const char *conto; // typed over the account of line 2
    const char *rifiuto; // the refusal of the change; empty: saved
    std::vector<int> ordine; // RigLiv of the lines in line order afterwards (the new line is 4)
    const char *contoRiga2; // the account line 2 holds afterwards
};

TEST_P(RifiutiDettDiv, InserisciSuUnaRigaCambiata)
{
    const std::vector<CasoInserisci> casi {
        { "cambioRifiutatoPoiNuovoInFondo", "9999999", "Codice inesistente nel campo Conto: 99-99-999",
            { 1, 2, 3, 4 }, "02" },
        { "cambioSalvatoPoiRigaInserita", "0101001", "", { 1, 4, 2, 3 }, "01" },
    };
    mostra();
    for (const CasoInserisci &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        for (int n = 1; n <= 3; ++n)
            riga(n, Banca, "D", "10");
        f->LinPag().AggiornaLista();
        vaiA(1);
        digita(20, QString::fromLatin1(c.conto));
        Premi(Qt::Key_F10);
        QApplication::processEvents();
        if (*c.rifiuto) {
            EXPECT_EQ(f->msStato, QString::fromUtf8(c.rifiuto));
            EXPECT_EQ(f->LinPag().StatoLinPag(), 1);
            Premi(Qt::Key_A, Qt::AltModifier);
            Premi(Qt::Key_N, Qt::AltModifier);
            QApplication::processEvents();
        }
        ASSERT_EQ(f->LinPag().StatoLinPag(), 2);
        digita(20, QStringLiteral("0102001"));
        digita(30, QStringLiteral("10"));
        salva();
        EXPECT_EQ(numeri(), (std::vector<int> { 1, 2, 3, 4 }));
        EXPECT_EQ(ordine(), c.ordine);
        EXPECT_EQ(
            valore(QStringLiteral("SELECT MastroPartita FROM MovPnDettApp WHERE RigLiv = 2")).toString(),
            QString::fromLatin1(c.contoRiga2));
        f->Comando(QStringLiteral("Annulla"));
    }
}

// A changed line is written only while its account is still in the chart and the line is still
// as it was shown and still there: what another station did meanwhile is told, the account first,
// after the unit of work is undone, and the line stays as the other station left it.
TEST_P(RifiutiDettDiv, RigaCambiataScrittaSoloSeContoERigaSonoAncoraQuelliMostrati)
{
    for (const CasoRigaAltrove &c : CasiRigaAltrove(QStringLiteral("01-02-001"), 1)) {
        SCOPED_TRACE(c.nome);
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        esegui(
            QStringLiteral("DELETE FROM PianoConti WHERE Gruppo = '01' AND Mastro = '02' AND Conto = '001'"));
        esegui(QStringLiteral(
            "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, NoteCF, CdcObblig, "
            "CDC) VALUES ('01', '02', '001', 'Banca', '1', '', 'N', '')"));
        riga(1, Banca, "D", "10");
        mostra();
        vaiA(0);
        digita(30, QStringLiteral("20"));
        salvaDopoAltri(c, 1, 30, [this] { return f->msStato; });
    }
}

// A line whose account could not be read when it was typed (the chart of accounts out of reach
// for a moment) is refused at its save until leaving the account field reads it again: it is never
// posted without its account's kind.
TEST_P(RifiutiDettDiv, ContoNonLettoRifiutatoFinoAllaRilettura)
{
    mostra();
    f->Comando(QStringLiteral("Nuovo"));
    esegui(QStringLiteral("ALTER TABLE PianoConti RENAME TO PianoContiFermo"));
    digita(20, QStringLiteral("0102001"));
    esegui(QStringLiteral("ALTER TABLE PianoContiFermo RENAME TO PianoConti"));
    digita(30, QStringLiteral("10"));
    salva();
    EXPECT_EQ(f->msStato, QStringLiteral("Tipo conto non letto nel campo Conto: 01-02-001"))
        << messaggi.Testi().join(u'|').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), f->txt(20));
    EXPECT_EQ(righeScritte(), 0);
    tab();
    salva();
    ASSERT_EQ(righeScritte(), 1) << f->msStato.toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT TipoPartita FROM MovPnDettApp")).toString(), QStringLiteral("1"));
}

// A line's accrual dates the books cannot hold are refused at its save, as the header refuses its
// own dates: none before 1900, none more than ten years after the registration date. The dates
// are typed in the accrual dialog, opened from its button, and confirmed with Alt+O; with the
// operator's minimum date cleared the dialog itself lets an early date through.
TEST_P(RifiutiDettDiv, DateCompetenzaFuoriDaiLimitiRifiutate)
{
    struct Caso
    {
        const char *nome, *dal, *al;
        const char *rifiuto; // empty: the line is saved with its dates
    };
    const Caso casi[] = {
        { "dalDel1899", "10/12/1899", "31/12/2026",
            "Data competenza Da: una data anteriore al 01/01/1900 non è ammessa" },
        { "alNel9999", "01/01/2026", "31/12/9999",
            "Data competenza A superiore di oltre dieci anni alla data registrazione" },
        { "entroDieciAnni", "01/01/2026", "31/12/2035", "" },
    };
    host.ImpostaParametro(QStringLiteral("CoGe.AnnoCorr"), QStringLiteral("2026"));
    host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QStringLiteral("01/01/2026"));
    host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QStringLiteral("31/12/2026"));
    ctx.gsDataMinima.clear();
    mostra();
    f->osDataReg = QStringLiteral("15/03/2026");
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        f->Comando(QStringLiteral("Annulla"));
        // The new line the editor opens again once the only one is given up, before the next.
        ASSERT_TRUE(AttendiAzioniDifferite(*f));
        f->Comando(QStringLiteral("Nuovo"));
        digita(20, QStringLiteral("0102001"));
        digita(30, QStringLiteral("10"));
        f->com(117)->setFocus();
        Premi(Qt::Key_Space);
        FrmCompetenza *d = f->mCompetenza.Dialogo();
        ASSERT_NE(d, nullptr);
        d->activateWindow();
        ASSERT_TRUE(AttendiFinche([&] { return QApplication::activeWindow() == d; }));
        d->Opt(2)->setFocus();
        Premi(Qt::Key_Space);
        for (auto [i, testo] : { std::pair { 10, c.dal }, std::pair { 20, c.al } }) {
            d->txt(i)->setFocus();
            d->txt(i)->selectAll();
            Digita(QString::fromLatin1(testo));
        }
        // The button's letter clicks it as the button shows itself pressed.
        Premi(Qt::Key_O, Qt::AltModifier);
        ASSERT_TRUE(AttendiFinche([&] { return f->mCompetenza.Dialogo() == nullptr; }))
            << messaggi.Testi().join(u'|').toStdString();
        f->activateWindow();
        ASSERT_TRUE(AttendiFinche([&] { return QApplication::activeWindow() == f.get(); }));
        f->txt(30)->setFocus();
        salva();
        if (*c.rifiuto) {
            EXPECT_EQ(f->msStato, QString::fromUtf8(c.rifiuto));
            EXPECT_EQ(messaggi.Ultimo().testo(), QString::fromUtf8(c.rifiuto));
            EXPECT_EQ(QApplication::focusWidget(), f->com(117)) << "the dates are put right in their dialog";
            EXPECT_EQ(righeScritte(), 0);
        } else {
            ASSERT_EQ(righeScritte(), 1) << f->msStato.toStdString();
            EXPECT_EQ(ggUtil().CData(valore(QStringLiteral("SELECT DataCompA FROM MovPnDettApp"))),
                QDate(2035, 12, 31));
        }
    }
}

// A date confirmed with Alt+O while it is still being typed is checked as if it were left: before
// the operator's minimum date it is refused by the dialog itself.
TEST_P(RifiutiDettDiv, DataCompetenzaInDigitazioneControllataAllaConferma)
{
    host.ImpostaParametro(QStringLiteral("CoGe.AnnoCorr"), QStringLiteral("2026"));
    host.ImpostaParametro(QStringLiteral("CoGe.DataInizCont"), QStringLiteral("01/01/2026"));
    host.ImpostaParametro(QStringLiteral("CoGe.DataFineCont"), QStringLiteral("31/12/2026"));
    mostra();
    f->Comando(QStringLiteral("Nuovo"));
    digita(20, QStringLiteral("0102001"));
    f->com(117)->setFocus();
    Premi(Qt::Key_Space);
    FrmCompetenza *d = f->mCompetenza.Dialogo();
    ASSERT_NE(d, nullptr);
    d->activateWindow();
    ASSERT_TRUE(AttendiFinche([&] { return QApplication::activeWindow() == d; }));
    d->Opt(2)->setFocus();
    Premi(Qt::Key_Space);
    d->txt(20)->setFocus();
    Digita(QStringLiteral("31/12/2026"));
    d->txt(10)->setFocus();
    Digita(QStringLiteral("10/12/1899"));
    Premi(Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(AttendiFinche([&] { return messaggi.Messaggi().size() >= 2; }));
    EXPECT_EQ(f->mCompetenza.Dialogo(), d) << "the dialog stays open";
    EXPECT_EQ(messaggi.Testi(),
        (QStringList {
            QStringLiteral("Data troppo piccola"), QStringLiteral("data mancante o non valida") }));
    EXPECT_EQ(f->txt(117)->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(Motori, RifiutiDettDiv, PN_MOTORI_DB);

} // namespace pn::test
