// The search of a text without regard to case, accented letters included: the database's and the
// program's own find the same rows, on a file and on a server whatever its language.

#include "platform/db/RicercaTesto.h"

#include "kit/ui/TrovaTesto.h"
#include "platform/db/DbConn.h"
#include "support/DatabaseProva.h"

using namespace pn;
using namespace pn::test;

namespace {

struct CasoRicerca
{
    const char *cella, *cercato;
    bool trovato;
};

const CasoRicerca CasiRicerca[] = {
    // An accented capital typed found no small letter, nor a small one typed a capital.
    { "Stipendi e attività", "ATTIVITÀ", true },
    { "STIPENDI E ATTIVITÀ", "attività", true },
    { "Perché no", "PERCHÉ", true },
    { "Ärger mit Öl", "ärger MIT öl", true },
    { "naïve", "NAÏVE", true },
    { "Ωμέγα", "ΩΜΈΓΑ", true },
    { "Attività", "Attività", true },
    { "affitto UFFICIO", "Ufficio", true },
    // A letter is not its accented one, and a letter with no capital of its own stays as it is.
    { "città", "CITTA", false },
    { "CITTA", "città", false },
    { "Straße", "STRASSE", false },
    // Many accented letters: a file's parser once stopped at 27 distinct ones ("parser stack
    // overflow").
    { "àáâãäåæçèéêëìíîïðñòóôõöøùúû", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛ", true },
    { "àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþāăąćĉċčďđē", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞĀĂĄĆĈĊČĎĐĒ", true },
    { "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ", "αβγδεζηθικλμνξοπρστυφχψω", true },
    { "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨ", "αβγδεζηθικλμνξοπρστυφχψω", false },
    { "Imposta σ e Σ", "ς E σ", true },
    // The typed text's own wildcards are plain characters.
    { "sconto 50% netto", "0% N", true },
    { "sconto 50 netto", "0% N", false },
    { "conto_a", "O_A", true },
    { "contoxa", "O_A", false },
    { "a*b?c[d]", "A*B?C[D]", true },
    { "axxbxcd", "A*B?C[D]", false },
    { "conto [A]", "[a]", true },
    { "conto A", "[a]", false },
    { "attenzione!", "E!", true },
    { "attenzione", "E!", false },
    { "più [è] * ?", "PIÙ [È] * ?", true },
    { "più è x y", "PIÙ [È] * ?", false },
    // Quotes and backslashes are plain characters too: on a server whose login keeps a backslash
    // as an escape, a typed "\'" ended the literal and the rest reached the server as SQL.
    { "Nota \\'; DELETE FROM Causali; --", "\\'; delete from causali; --", true },
    { "Nota", "\\'; DELETE FROM Causali; --", false },
    { "l'IVA di marzo", "L'IVA", true },
    { "lIVA di marzo", "L'IVA", false },
    { "C:\\dati\\marzo", "\\DATI\\", true },
    { "C:/dati/marzo", "\\DATI\\", false },
    { "fine \\", "E \\", true },
    { "è l'ultima \\'", "È L'ULTIMA \\'", true },
};

class RicercaTesto : public DbProva
{
protected:
    // Each row holds one cell of the table, and the search for its text finds it or not.
    void provaCasi()
    {
        int codice = 0;
        for (const CasoRicerca &c : CasiRicerca)
            EseguiInTransazione(conn, chiave,
                QStringLiteral("INSERT INTO Causali (Causale, Descrizione) VALUES (?, ?)"),
                { QStringLiteral("R%1").arg(++codice), QString::fromUtf8(c.cella) });
        const Dialetto &d = conn.dialetto(chiave);
        codice = 0;
        for (const CasoRicerca &c : CasiRicerca) {
            const QString cella = QString::fromUtf8(c.cella), cercato = QString::fromUtf8(c.cercato);
            SCOPED_TRACE(std::string(c.cella) + " / " + c.cercato);
            ++codice;
            EXPECT_EQ(TestoContiene(cella, cercato), c.trovato);
            const CondizioneLegata condizione
                = ContieneTestoSql(d, QStringLiteral("CAST(Descrizione AS VARCHAR(255))"), cercato);
            // What was typed is bound, never written into the statement.
            EXPECT_FALSE(condizione.testo.contains(cercato, Qt::CaseInsensitive))
                << condizione.testo.toStdString();
            EXPECT_FALSE(QString(condizione.testo).remove(EscapeLike).contains(u'\''))
                << condizione.testo.toStdString();
            const QString sql = QStringLiteral("SELECT COUNT(*) FROM Causali WHERE Causale = 'R")
                + QString::number(codice) + QStringLiteral("' AND ") + condizione.testo;
            Lettura l = conn.Leggi(chiave, sql, condizione.valori, false);
            ASSERT_TRUE(l.next());
            EXPECT_EQ(l.value(0).toInt(), c.trovato ? 1 : 0) << sql.toStdString();
        }
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM Causali")).toInt(), codice);
    }
};

TEST_P(RicercaTesto, LeMaiuscoleAccentateTrovanoLeMinuscole)
{
    provaCasi();
}

INSTANTIATE_TEST_SUITE_P(Motori, RicercaTesto, PN_MOTORI_DB);

// The same where the login and the test's own session read a backslash as an escape: only a text
// bound to the statement reaches the server as typed.
using RicercaTestoSessioneConEscape = LoginConEscape<RicercaTesto, BarraInversa::EscapeNellaSessione>;

TEST_P(RicercaTestoSessioneConEscape, LeMaiuscoleAccentateTrovanoLeMinuscole)
{
    provaCasi();
}

INSTANTIATE_TEST_SUITE_P(Server, RicercaTestoSessioneConEscape, PN_SERVER_DB);

} // namespace
