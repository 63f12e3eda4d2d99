// The choice of a customer's e-mail address from the accounts' lookup list with its four e-mail
// columns, for the temporary recipient of a print.

#include "DatiAiuto.h"

#include "kit/stampa/SceltaEmailCliente.h"
#include "kit/ui/MatriceControlli.h"

#include <QTableWidget>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// A text as the operator may have put it in the default e-mail setting, and the kind of address (1
// to 4) it must give.
struct CasoPredefinito
{
    const char *valore;
    int16_t tipo;
};

// Needs no database, so it is kept out of the fixture below and does not run once per engine.
class EmailPredefinita : public ::testing::TestWithParam<CasoPredefinito>
{
};

// "Spedizioni", the default caption of kind 4, once named no kind and gave the main address.
TEST_P(EmailPredefinita, NumeroOParola)
{
    EXPECT_EQ(TipoEmailPredefinito(QString::fromUtf8(GetParam().valore)), GetParam().tipo)
        << GetParam().valore;
}

// Numbers are held within 1 and 4: "9" gives 4, "0" and "-3" give 1. Words may be shortened and in
// any case, so "sped" gives 4 and "COMMERCIALE" gives 3. Anything else, the empty text included,
// means the main address, 1.
INSTANTIATE_TEST_SUITE_P(Casi, EmailPredefinita,
    ::testing::Values(CasoPredefinito { "Spedizioni", 4 }, CasoPredefinito { "sped", 4 },
        CasoPredefinito { "Spedizione", 4 }, CasoPredefinito { "9", 4 }, CasoPredefinito { "0", 1 },
        CasoPredefinito { "-3", 1 }, CasoPredefinito { "Amm", 2 }, CasoPredefinito { "COMMERCIALE", 3 },
        CasoPredefinito { "2", 2 }, CasoPredefinito { "altro", 1 }, CasoPredefinito { "", 1 }),
    [](const auto &info) {
        // A test name may hold only letters, digits and underscores and must be unique. Other
        // characters become 'm', so "-3" is named "vm3", and the empty text gets a name of its
        // own.
        std::string n = info.param.valore;
        for (char &c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = 'm';
        return n.empty() ? std::string("vuoto") : "v" + n;
    });

// Adds e-mail addresses to the accounts, and a window with the field and label that the choice
// works on.
class SceltaEmailCliente : public DatiAiuto
{
protected:
    void SetUp() override
    {
        // The base class comes first because it prepares the database that the updates below write
        // to.
        DatiAiuto::SetUp();
        // Each of the four addresses is different, so the result shows which column was used.
        // Bianchi srl is given just the main one, for the test of the fallback.
        esegui(QStringLiteral(
            "UPDATE PianoConti SET Email = 'pri@rossi.it', Email2 = 'amm@rossi.it', "
            "Email3 = 'comm@rossi.it', Email4 = 'sped@rossi.it' WHERE Descrizione = 'Rossi Mario'"));
        esegui(QStringLiteral(
            "UPDATE PianoConti SET Email = 'pri@bianchi.it' WHERE Descrizione = 'Bianchi srl'"));
        // ScegliEmailCliente receives only the window and the number 1520, so field and label must
        // be registered under that number in the window before the call.
        txt.Aggiungi(1520, new QLineEdit(&finestra));
        Lab.Aggiungi(1520, new QLabel(&finestra));
    }
    // The list opens: the operator clicks the cell of the row and the column captioned so.
    void Sceglie(const char *descrizione, const QString &didascalia)
    {
        // The action runs later, when the list opens, so the arguments are captured by value.
        // `descrizione` is copied as a pointer and must therefore point to text that lives on,
        // such as a literal. The `colonna` inside is a local that hides the member.
        QuandoSiApre([=, this](frmAiuto &f) {
            int colonna = -1;
            for (int c = 0; c < f.grdLista->columnCount(); ++c) {
                didascalie << f.grdLista->horizontalHeaderItem(c)->text();
                if (f.grdLista->horizontalHeaderItem(c)->text() == didascalia)
                    colonna = c;
            }
            // Every cell is compared because the position of the description column is not
            // assumed. The cell made current is in the wanted column of the row found, as if
            // clicked there.
            for (int r = 0; r < f.grdLista->rowCount(); ++r)
                for (int c = 0; c < f.grdLista->columnCount(); ++c)
                    if (f.grdLista->item(r, c)
                        && f.grdLista->item(r, c)->text() == QString::fromUtf8(descrizione) && colonna >= 0) {
                        f.grdLista->setCurrentCell(r, colonna);
                        Premi(f, Qt::Key_Enter);
                        return;
                    }
            // Reached when the row or the column is missing: the test is marked as failed and the
            // list is closed without a choice.
            ADD_FAILURE() << "riga o colonna non trovata: " << colonna << " righe " << f.grdLista->rowCount();
            f.ChiudiAiuto();
        });
    }
    QString Scegli(int16_t tasto = 113, int16_t noScrivi = 0)
    {
        return ScegliEmailCliente(finestra, 1520, tasto, 0, QStringLiteral("x1"), noScrivi, colonna);
    }

    QWidget finestra;
    MatriceControlli<QLineEdit> txt { QStringLiteral("txt"), &finestra };
    MatriceControlli<QLabel> Lab { QStringLiteral("Lab"), &finestra };
    // Starts at -1, a value no test expects, so a 0 afterwards shows that the call really wrote
    // it.
    int16_t colonna = -1;
    QStringList didascalie;
};

TEST_P(SceltaEmailCliente, CellaEmailScelta)
{
    // The personal caption "Vendite" replaces the standard one of the third address. Choosing that
    // column returns that address, sets `colonna` to 3 and writes the address in the field.
    host.ImpostaPersonal(
        QStringLiteral("Clienti"), QStringLiteral("DescEmailComm"), QStringLiteral("Vendite"));
    Sceglie("Rossi Mario", QStringLiteral("Vendite"));
    EXPECT_EQ(Scegli(), QStringLiteral("comm@rossi.it"));
    EXPECT_EQ(colonna, 3);
    EXPECT_EQ(txt(1520)->text(), QStringLiteral("comm@rossi.it"));
    EXPECT_TRUE(didascalie.contains(QStringLiteral("Principale")));
    EXPECT_TRUE(didascalie.contains(QStringLiteral("Spedizioni")));
}

TEST_P(SceltaEmailCliente, AltraColonnaUsaLaPredefinita)
{
    // Descrizione is not an e-mail column, so `colonna` is 0 and the setting decides: "Amm" is
    // kind 2, the second address.
    host.ImpostaPersonal(QStringLiteral("StAltro"), QStringLiteral("EmailPredef"), QStringLiteral("Amm"));
    Sceglie("Rossi Mario", QStringLiteral("Descrizione"));
    EXPECT_EQ(Scegli(), QStringLiteral("amm@rossi.it"));
    EXPECT_EQ(colonna, 0);
}

// The default caption of kind 4 names it.
TEST_P(SceltaEmailCliente, PredefinitaConLaDidascaliaSpedizioni)
{
    host.ImpostaPersonal(
        QStringLiteral("StAltro"), QStringLiteral("EmailPredef"), QStringLiteral("Spedizioni"));
    Sceglie("Rossi Mario", QStringLiteral("Descrizione"));
    EXPECT_EQ(Scegli(), QStringLiteral("sped@rossi.it"));
    EXPECT_EQ(colonna, 0);
}

TEST_P(SceltaEmailCliente, PredefinitaVuotaRipiegaSullaPrincipale)
{
    // The default asks for kind 2, but this customer has no second address, so the main one is
    // returned instead of an empty text.
    host.ImpostaPersonal(QStringLiteral("StAltro"), QStringLiteral("EmailPredef"), QStringLiteral("Amm"));
    Sceglie("Bianchi srl", QStringLiteral("Descrizione"));
    EXPECT_EQ(Scegli(), QStringLiteral("pri@bianchi.it"));
}

TEST_P(SceltaEmailCliente, SenzaScrivereIlCampoTieneIlSuoTesto)
{
    // F3 lists the accounts from the field's code onwards.
    txt(1520)->setText(QStringLiteral("0"));
    Sceglie("Rossi Mario", QStringLiteral("Amministrativo"));
    // With noScrivi at 1 the address is only returned: the field still holds "0", while `colonna`
    // reports the second address as usual.
    EXPECT_EQ(Scegli(114, 1), QStringLiteral("amm@rossi.it"));
    EXPECT_EQ(colonna, 2);
    EXPECT_EQ(txt(1520)->text(), QStringLiteral("0"));
}

TEST_P(SceltaEmailCliente, AltriTastiNonApronoNulla)
{
    txt(1520)->setText(QStringLiteral("prima@prova.it"));
    // The action fails the test if a list opens at all, and closes it again.
    QuandoSiApre([](frmAiuto &f) {
        ADD_FAILURE() << "la lista non doveva aprirsi";
        f.ChiudiAiuto();
    });
    // A key that opens no list gives an empty address and sets `colonna` to 0, and the text
    // already in the field is kept.
    EXPECT_EQ(Scegli(117), QString());
    EXPECT_EQ(colonna, 0);
    EXPECT_EQ(txt(1520)->text(), QStringLiteral("prima@prova.it"));
}

TEST_P(SceltaEmailCliente, ListaChiusaSenzaScelta)
{
    txt(1520)->setText(QStringLiteral("prima@prova.it"));
    // Closing without a choice must not fall back to the default address: the result is empty and
    // the recipient typed before stays.
    QuandoSiApre([](frmAiuto &f) { f.ChiudiAiuto(); });
    EXPECT_EQ(Scegli(114), QString());
    EXPECT_EQ(txt(1520)->text(), QStringLiteral("prima@prova.it"));
}

INSTANTIATE_TEST_SUITE_P(Motori, SceltaEmailCliente, PN_MOTORI_DB);

} // namespace
