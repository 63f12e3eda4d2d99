// What the books cannot hold is refused by the invoice line's save, typed into the real fields:
// a code the decoder does not find (also after its lookup list was left with Esc), an amount that
// is not Italian or has more decimals than the currency. A refused line writes nothing; an
// accepted one stores exactly what was shown.

#include "BancoFattura.h"

#include "kit/lookup/frmAiuto.h"
#include "kit/ui/MarcaErrore.h"
#include "support/RigaCambiataAltrove.h"

#include <QApplication>
#include <QStatusBar>

namespace pn::test {

struct CasoRifiutoFat
{
    const char *nome;
    int campo;
    const char *digitato;
    const char *rifiuto; // the refusal's text; empty: the line is saved
    const char *importo; // the stored taxable amount of a saved line
};

class RifiutiDettFat : public RigaAltroveEditore<ProvaDettFat>
{
protected:
    QString barra() { return f->staMessaggi->currentMessage(); }
};

TEST_P(RifiutiDettFat, RifiutatoConIlCampoNominatoOSalvatoComeMostrato)
{
    const std::vector<CasoRifiutoFat> casi {
        { "contoInesistente", 20, "9999999", "Codice inesistente nel campo Conto: 99-99-999", "" },
        { "codiceIvaInesistente", 30, "99", "Codice inesistente nel campo Codice Iva: 99", "" },
        { "centroDiCostoInesistente", 70, "ZZ", "Codice inesistente nel campo Centro di costo: ZZ", "" },
        { "importoConSeparatoriInglesi", 40, "1,234.56",
            "Il valore del campo Imponibile non è valido: non è un importo", "" },
        { "importoConPiuDecimaliDellaMoneta", 40, "12,345678",
            "Il valore del campo Imponibile non è valido: al massimo 2 decimali", "" },
        { "importoInLettere", 40, "abc", "Il valore del campo Imponibile non è valido: non è un importo",
            "" },
        { "importoItaliano", 40, "1.234,56", "", "1234.56" },
    };
    mostra();
    for (const CasoRifiutoFat &c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        f->Comando(QStringLiteral("Annulla"));
        f->Comando(QStringLiteral("Nuovo"));
        digita(20, QStringLiteral("0801001"));
        digita(30, QStringLiteral("10"));
        digita(40, QStringLiteral("100"));
        digita(c.campo, QString::fromUtf8(c.digitato));
        salva();
        if (*c.rifiuto) {
            EXPECT_EQ(barra(), QString::fromUtf8(c.rifiuto));
            EXPECT_EQ(QApplication::focusWidget(), f->txt(c.campo)) << "the focus goes to the field";
            EXPECT_EQ(righeScritte(), 0);
            tab();
            f->txt(c.campo)->setFocus();
            tab();
            salva();
            EXPECT_EQ(f->txt(c.campo)->text(), QString::fromUtf8(c.digitato)) << "never rewritten";
            EXPECT_EQ(righeScritte(), 0);
        } else {
            ASSERT_EQ(righeScritte(), 1) << barra().toStdString();
            EXPECT_EQ(
                Valuta::daDouble(valore(QStringLiteral("SELECT ImportoMon FROM MovPnDettApp")).toDouble()),
                *Valuta::daTesto(QString::fromLatin1(c.importo)));
        }
    }
}

// The invoice editor posted a line on an unknown account after the lookup list was left with Esc.
TEST_P(RifiutiDettFat, ContoInesistenteDopoLaListaLasciataConEsc)
{
    gContesto().msDecodHelpAbil = QStringLiteral("C");
    int aperte = 0;
    // The list is left with Esc.
    frmAiuto::ImpostaAzioneProva([&aperte](frmAiuto &) { ++aperte; });
    mostra();
    f->Comando(QStringLiteral("Nuovo"));
    digita(20, QStringLiteral("0600000"));
    frmAiuto::ImpostaAzioneProva({});
    EXPECT_EQ(aperte, 1) << "the list is offered for a code not found";
    digita(30, QStringLiteral("10"));
    digita(40, QStringLiteral("100"));
    salva();
    EXPECT_EQ(barra(), QStringLiteral("Codice inesistente nel campo Conto: 06-00-000"));
    EXPECT_EQ(righeScritte(), 0);
}

// A line whose account could not be read when it was typed (the chart of accounts out of reach
// for a moment) was posted without its account's kind, outside the account's balance. Its save
// is refused until the account is read; leaving the account field reads it again.
TEST_P(RifiutiDettFat, ContoNonLettoRifiutatoFinoAllaRilettura)
{
    mostra();
    f->Comando(QStringLiteral("Nuovo"));
    esegui(QStringLiteral("ALTER TABLE PianoConti RENAME TO PianoContiFermo"));
    digita(20, QStringLiteral("0801001"));
    esegui(QStringLiteral("ALTER TABLE PianoContiFermo RENAME TO PianoConti"));
    ASSERT_FALSE(messaggi.Messaggi().empty());
    EXPECT_TRUE(messaggi.Ultimo().testo().startsWith(QStringLiteral("Errore(")))
        << "the failed read is shown";
    digita(30, QStringLiteral("22"));
    digita(40, QStringLiteral("100"));
    salva();
    const QString rifiuto = QStringLiteral("Tipo conto non letto nel campo Conto: 08-01-001");
    EXPECT_EQ(barra(), rifiuto);
    EXPECT_EQ(messaggi.Ultimo().testo(), rifiuto);
    EXPECT_EQ(QApplication::focusWidget(), f->txt(20)) << "the focus goes to the account";
    EXPECT_EQ(righeScritte(), 0);
    // Leaving the account unchanged reads it again.
    tab();
    salva();
    ASSERT_EQ(righeScritte(), 1) << barra().toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT TipoPartita FROM MovPnDettApp")).toString(), QStringLiteral("1"));
}

// A saved line whose account is changed and cannot be read does not keep the kind of the
// account it had: the customer's kind never goes onto a revenue account.
TEST_P(RifiutiDettFat, ContoCambiatoNonLettoNonTieneIlTipoDelPrecedente)
{
    riga(1, "05-01-001", "D", "100");
    riga(2, "05-01-001", "A", "100", "22", "22", "0");
    esegui(QStringLiteral("UPDATE MovPnDettApp SET TipoPartita = '3' WHERE RigReg = 2"));
    mostra();
    ASSERT_EQ(f->LinPag().EseguiTasto(QStringLiteral("Inizio")), QString());
    ASSERT_EQ(f->txt(10)->text(), QStringLiteral("2"));
    esegui(QStringLiteral("ALTER TABLE PianoConti RENAME TO PianoContiFermo"));
    digita(20, QStringLiteral("0801001"));
    esegui(QStringLiteral("ALTER TABLE PianoContiFermo RENAME TO PianoConti"));
    salva();
    EXPECT_EQ(barra(), QStringLiteral("Tipo conto non letto nel campo Conto: 08-01-001"));
    EXPECT_EQ(valore(QStringLiteral("SELECT GruppoPartita || TipoPartita FROM MovPnDettApp WHERE RigReg = 2"))
                  .toString(),
        QStringLiteral("053"));
    EXPECT_EQ(QApplication::focusWidget(), f->txt(20));
    tab();
    salva();
    EXPECT_EQ(valore(QStringLiteral("SELECT GruppoPartita || TipoPartita FROM MovPnDettApp WHERE RigReg = 2"))
                  .toString(),
        QStringLiteral("081"));
}

// A changed invoice line is written only while its account is still in the chart and the line is
// still as it was shown and still there, as the general ledger's lines are: what another station
// did meanwhile is told, the account first, after the unit of work is undone.
TEST_P(RifiutiDettFat, RigaCambiataScrittaSoloSeContoERigaSonoAncoraQuelliMostrati)
{
    for (const CasoRigaAltrove &c : CasiRigaAltrove(QStringLiteral("08-01-001"), 2)) {
        SCOPED_TRACE(c.nome);
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        esegui(
            QStringLiteral("DELETE FROM PianoConti WHERE Gruppo = '08' AND Mastro = '01' AND Conto = '001'"));
        esegui(
            QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Descrizione, Tipo, Ventilazione) "
                           "VALUES ('08', '01', '001', 'Ricavi', '1', 'N')"));
        riga(1, "05-01-001", "D", "12.2");
        riga(2, "08-01-001", "A", "10", "22", "2.2", "0");
        mostra();
        ASSERT_EQ(f->txt(10)->text(), QStringLiteral("2"));
        digita(40, QStringLiteral("20"));
        salvaDopoAltri(c, 2, 40, [this] { return barra(); });
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, RifiutiDettFat, PN_MOTORI_DB);

} // namespace pn::test
