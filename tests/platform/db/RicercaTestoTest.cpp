// The search of a text without regard to case, accented letters included: the database's and the
// program's own find the same rows, on a file and on a server whatever its language.

#include "platform/db/RicercaTesto.h"

#include "kit/ui/TrovaTesto.h"
#include "platform/db/DbConn.h"
#include "platform/db/TestiSql.h"
#include "support/DatabaseProva.h"

using namespace pn;
using namespace pn::test;

namespace {

class RicercaTesto : public DbProva
{
};

TEST_P(RicercaTesto, LeMaiuscoleAccentateTrovanoLeMinuscole)
{
    const struct
    {
        const char *cella, *cercato;
        bool trovato;
    } casi[] = {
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
        // The typed text's own wildcards are plain characters.
        { "sconto 50% netto", "0% N", true },
        { "sconto 50 netto", "0% N", false },
        { "conto_a", "O_A", true },
        { "contoxa", "O_A", false },
        { "a*b?c[d]", "A*B?C[D]", true },
        { "axxbxcd", "A*B?C[D]", false },
    };
    int codice = 0;
    for (const auto &c : casi)
        esegui(QStringLiteral("INSERT INTO Causali (Causale, Descrizione) VALUES ('R%1', %2)")
                   .arg(++codice)
                   .arg(SqlTesto(QString::fromUtf8(c.cella))));
    const Dialetto &d = conn.dialetto(chiave);
    codice = 0;
    for (const auto &c : casi) {
        const QString cella = QString::fromUtf8(c.cella), cercato = QString::fromUtf8(c.cercato);
        SCOPED_TRACE(std::string(c.cella) + " / " + c.cercato);
        ++codice;
        EXPECT_EQ(TestoContiene(cella, cercato), c.trovato);
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM Causali WHERE Causale = 'R")
            + QString::number(codice) + QStringLiteral("' AND ")
            + ContieneTestoSql(d, QStringLiteral("CAST(Descrizione AS VARCHAR(255))"), cercato);
        EXPECT_EQ(valore(sql).toInt(), c.trovato ? 1 : 0) << sql.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, RicercaTesto, PN_MOTORI_DB);

} // namespace
