// What the books cannot hold is refused by the line's save, typed into the real fields: a code
// the decoder does not find, an amount that is not Italian or has more decimals than the
// currency. A refused line writes nothing; an accepted one stores exactly what was shown.

#include "BancoRighe.h"

#include "kit/ui/MarcaErrore.h"
#include "support/DigitaEditore.h"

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

using RifiutiDettDiv = DigitaEditore<ProvaDettDiv>;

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

INSTANTIATE_TEST_SUITE_P(Motori, RifiutiDettDiv, PN_MOTORI_DB);

} // namespace pn::test
