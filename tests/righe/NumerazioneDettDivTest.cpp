/*
 * Checks the two numbers a line carries when it is saved: RigReg, its place in the entry, which
 * must run from 1 without gaps, and RigLiv, its identity, which stays with the line when others
 * are inserted before it. A database trigger refuses chosen lines, to prove that a failed save
 * leaves places, identities and the form's own counter as they were.
 */
#include "BancoRighe.h"

#include "kit/ui/ModelloLinee.h"

#include <numeric>

namespace pn::test {

// The size of ordine is also the number of lines expected in the table and in the grid's model.
struct CasoNumero
{
    const char *nome;
    int esistenti;
    int inserisciA; // 0: appended with "Nuovo"; k: "Inserisci" on line k
    bool scritturaFallisce;
    std::vector<int> ordine; // RigLiv of the lines in line order afterwards
};

class NumerazioneDettDiv : public ProvaDettDiv
{
protected:
    // Refuses the write of a line whose description is "guasto".
    void guasto()
    {
        // The trigger acts on INSERT alone, so updates that renumber lines still pass and the
        // failure comes at the write of the new line. SQLite's ABORT undoes just the failing
        // statement: a shift done earlier in the transaction stays unless the form rolls it back.
        if (suServer()) {
            esegui(QStringLiteral("CREATE OR REPLACE FUNCTION guasto_riga() RETURNS trigger AS $$ BEGIN "
                                  "RAISE EXCEPTION 'riga rifiutata'; END $$ LANGUAGE plpgsql"));
            esegui(QStringLiteral("CREATE TRIGGER guasto BEFORE INSERT ON MovPnDettApp FOR EACH ROW "
                                  "WHEN (NEW.DescrAgg = 'guasto') EXECUTE FUNCTION guasto_riga()"));
        } else {
            esegui(QStringLiteral("CREATE TRIGGER guasto BEFORE INSERT ON MovPnDettApp "
                                  "WHEN NEW.DescrAgg = 'guasto' "
                                  "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END"));
        }
    }
    void togliGuasto()
    {
        // PostgreSQL wants the table named when a trigger is dropped, SQLite does not accept it.
        esegui(suServer() ? QStringLiteral("DROP TRIGGER guasto ON MovPnDettApp")
                          : QStringLiteral("DROP TRIGGER guasto"));
    }
    // A new line, appended or inserted, with its account and amount typed.
    QString nuovaRiga(int inserisciA, const char *descrizione)
    {
        if (inserisciA > 0) {
            // vaiA counts rows from 0, line numbers start at 1.
            vaiA(inserisciA - 1);
            EXPECT_EQ(f->Comando(QStringLiteral("Inserisci")), QString());
        } else {
            f->Comando(QStringLiteral("Nuovo"));
        }
        f->txt(20)->setText(QString::fromLatin1(Cassa));
        f->CampoCambiato(20);
        f->txt(30)->setText(QStringLiteral("7"));
        f->CampoCambiato(30);
        f->txt(140)->setText(QString::fromLatin1(descrizione));
        return f->Comando(QStringLiteral("Salva"));
    }
};

TEST_P(NumerazioneDettDiv, NumeriFinaliDelleRighe)
{
    const std::vector<CasoNumero> casi {
        { "primaRiga", 0, 0, false, { 1 } },
        { "primaRigaRifiutata", 0, 0, true, {} },
        { "inCoda", 3, 0, false, { 1, 2, 3, 4 } },
        { "inCodaRifiutata", 3, 0, true, { 1, 2, 3 } },
        { "inserimentoInTesta", 3, 1, false, { 4, 1, 2, 3 } },
        { "inserimentoInMezzo", 3, 2, false, { 1, 4, 2, 3 } },
        { "inserimentoSullUltima", 3, 3, false, { 1, 2, 4, 3 } },
        // The shift made room for the line and stayed when its write failed, leaving a gap.
        { "inserimentoRifiutatoNonLasciaBuchi", 3, 2, true, { 1, 2, 3 } },
        { "inserimentoInTestaRifiutato", 3, 1, true, { 1, 2, 3 } },
    };
    guasto();
    for (const CasoNumero &c : casi) {
        SCOPED_TRACE(c.nome);
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        for (int n = 1; n <= c.esistenti; ++n)
            riga(n, Banca, "D", "10");
        apri();
        const QString esito = nuovaRiga(c.inserisciA, c.scritturaFallisce ? "guasto" : "nuova");
        EXPECT_EQ(esito.isEmpty(), !c.scritturaFallisce) << esito.toStdString();
        EXPECT_EQ(ordine(), c.ordine);
        std::vector<int> attesi(c.ordine.size());
        std::iota(attesi.begin(), attesi.end(), 1);
        EXPECT_EQ(numeri(), attesi);
        // A refused line must not use up an identity: the counter stays at 3, where a saved one
        // takes it to 4.
        EXPECT_EQ(f->righe.mlMaxRigLiv, c.esistenti + (c.scritturaFallisce ? 0 : 1));
        EXPECT_EQ(f->LinPag().Modello().rowCount(), static_cast<int>(c.ordine.size()));
    }
}

TEST_P(NumerazioneDettDiv, DopoUnRifiutoLaStessaRigaSiSalva)
{
    for (int n = 1; n <= 3; ++n)
        riga(n, Banca, "D", "10");
    guasto();
    apri();
    ASSERT_FALSE(nuovaRiga(2, "guasto").isEmpty());
    togliGuasto();
    // Only the description is corrected: account, amount and the place chosen by "Inserisci" must
    // have survived the refusal.
    f->txt(140)->setText(QStringLiteral("corretta"));
    EXPECT_EQ(f->Comando(QStringLiteral("Salva")), QString());
    EXPECT_EQ(ordine(), (std::vector<int> { 1, 4, 2, 3 }));
    EXPECT_EQ(numeri(), (std::vector<int> { 1, 2, 3, 4 }));
}

TEST_P(NumerazioneDettDiv, IdentitaDopoLaPiuAltaLetta)
{
    // Identities need not follow the numbers: the next one is above the highest.
    riga(1, Banca, "D", "10");
    esegui(QStringLiteral("UPDATE MovPnDettApp SET RigLiv = 9"));
    apri();
    EXPECT_EQ(f->righe.mlMaxRigLiv, 9);
    ASSERT_EQ(nuovaRiga(0, "nuova"), QString());
    EXPECT_EQ(ordine(), (std::vector<int> { 9, 10 }));
    // "Salva" opened the next new line; leaving it shows the line just saved.
    EXPECT_EQ(f->LinPag().StatoLinPag(), 2);
    f->Comando(QStringLiteral("Annulla"));
    EXPECT_EQ(f->txtRigLiv->text(), QStringLiteral("10"));
}

INSTANTIATE_TEST_SUITE_P(Motori, NumerazioneDettDiv, PN_MOTORI_DB);

} // namespace pn::test
