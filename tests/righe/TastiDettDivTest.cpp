/*
 * Presses keys in the lines editor and checks which commands they turn into, the line state they
 * leave and how many lines are then stored. DettDivRegistrato notes what reaches ButtonComando and
 * runs it, except for the two closing commands, so the window is still there to be examined. One
 * case calls Form_KeyDown directly from a table, another sends a real Qt event to a field, and the
 * last hands a window builder and a final check to the shared first-line cases.
 */
#include "BancoRighe.h"

#include "kit/ui/CodiciTasti.h"
#include "support/PrimaRigaAnnullata.h"

#include <QApplication>
#include <QKeyEvent>

namespace pn::test {

// The editor with its commands written down; closing is only written down.
class DettDivRegistrato : public frmPNDettDiv
{
public:
    using frmPNDettDiv::frmPNDettDiv;
    void ButtonComando(const QString &psKey) override
    {
        // Noted before it runs, so a command started from within another is listed after it and
        // the order stays that of the calls.
        comandi << psKey;
        if (psKey != u"Chiudi" && psKey != u"EsciNoSalva")
            Comando(psKey);
    }
    QStringList comandi;
};

// One row of the key table: the situation before the key, then the commands, line state and stored
// line count expected after it. contoScritto counts only together with nuovaRiga. State 1 is a
// saved line, 2 a new one.
struct CasoTasto
{
    const char *nome;
    int16_t tasto, modificatori;
    bool nuovaRiga;
    bool contoScritto;
    bool duplicazione;
    const char *comandi; // the commands run, joined by ","
    int16_t statoDopo;
    size_t righeDopo;
};

class TastiDettDiv : public ProvaDettDiv
{
protected:
    DettDivRegistrato &apriRegistrato(bool duplicazione)
    {
        auto r = std::make_unique<DettDivRegistrato>(ctx);
        // Taken before the pointer is moved into f; the move passes on ownership and leaves the
        // object where it is, so the reference stays valid until f is reset or replaced.
        DettDivRegistrato &d = *r;
        d.osAnno = 2026;
        d.osNumReg = 7;
        d.osMoneta = ctx.gsMonetaDitta;
        d.oiGestDupl = duplicazione ? 1 : 0;
        tieniMovimento(d);
        f = std::move(r);
        // The entry's keys and options above must be set before Carica loads the window.
        f->Carica();
        f->ImpostaAbilRW(1);
        return d;
    }
};

TEST_P(TastiDettDiv, TastoStatoDellaRigaEContoDecidonoIlComando)
{
    using namespace tasti;
    const int16_t Alt = modificatori::Alt, Maiusc = modificatori::Maiuscole;
    // Letters are counted from LetteraA: +4 is E, +13 is N. In f10SuNuovaConContoInserisce the
    // typed line joins the three stored ones, giving 4, and the editor stands on another new line,
    // state 2; without an account the line is cancelled and the count stays 3.
    const std::vector<CasoTasto> casi {
        { "escSuRigaSalvata", Esc, 0, false, false, false, "", 1, 3 },
        { "escSuNuovaSenzaConto", Esc, 0, true, false, false, "Annulla", 1, 3 },
        { "escSuNuovaConConto", Esc, 0, true, true, false, "", 2, 3 },
        { "f10SuNuovaSenzaContoChiude", F10, 0, true, false, false, "Annulla,Chiudi", 1, 3 },
        { "f10SuNuovaConContoInserisce", F10, 0, true, true, false, "Inserisci", 2, 4 },
        { "f10SuRigaSalvataInserisce", F10, 0, false, false, false, "Inserisci", 2, 3 },
        { "maiuscF10NonFaNulla", F10, Maiusc, false, false, false, "", 1, 3 },
        { "altEEsceSenzaSalvare", int16_t(LetteraA + 4), Alt, false, false, false, "EsciNoSalva", 1, 3 },
        { "altEInDuplicazioneNonFaNulla", int16_t(LetteraA + 4), Alt, false, false, true, "", 1, 3 },
        { "altNSecondoIlComponente", int16_t(LetteraA + 13), Alt, false, false, false, "Nuovo", 2, 3 },
        { "pagGiu", PagGiu, 0, false, false, false, "PageDown", 1, 3 },
        { "pagSu", PagSu, 0, false, false, false, "PageUp", 1, 3 },
        { "freccaSu", Su, 0, false, false, false, "Precedente", 1, 3 },
        { "frecciaGiu", Giu, 0, false, false, false, "Successiva", 1, 3 },
    };
    for (const CasoTasto &c : casi) {
        SCOPED_TRACE(c.nome);
        f.reset();
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        for (int n = 1; n <= 3; ++n)
            riga(n, Banca, "D", "10");
        DettDivRegistrato &d = apriRegistrato(c.duplicazione);
        // The middle one of three lines, so both arrow keys have a line to move to.
        vaiA(1);
        if (c.nuovaRiga) {
            // Called on Comando directly, bypassing ButtonComando, so this preparation does not
            // show up in comandi.
            d.Comando(QStringLiteral("Nuovo"));
            if (c.contoScritto) {
                d.txt(20)->setText(QString::fromLatin1(Cassa));
                d.CampoCambiato(20);
            }
        }
        // Confirms the starting state, so that a wrong state after the key can be put down to the
        // key.
        ASSERT_EQ(d.LinPag().StatoLinPag(), c.nuovaRiga ? 2 : 1);
        int16_t tasto = c.tasto, mod = c.modificatori;
        d.Form_KeyDown(tasto, mod);
        EXPECT_EQ(d.comandi.join(u','), QString::fromLatin1(c.comandi));
        EXPECT_EQ(d.LinPag().StatoLinPag(), c.statoDopo);
        // Only F10 on a new line with its account typed writes it, before inserting the next.
        EXPECT_EQ(numeri().size(), c.righeDopo);
    }
}

TEST_P(TastiDettDiv, IlTastoArrivaAllaFinestraPrimaDelCampo)
{
    riga(1, Banca, "D", "10");
    DettDivRegistrato &d = apriRegistrato(false);
    QKeyEvent premuto(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    // The event goes to a text field and not to the window, and sendEvent returns only once it has
    // been handled. "Inserisci" can be noted only if the editor sees the key on its way to the
    // field.
    QApplication::sendEvent(d.txt(140), &premuto);
    EXPECT_EQ(d.comandi, QStringList { QStringLiteral("Inserisci") });
    EXPECT_EQ(d.LinPag().StatoLinPag(), 2);
}

// Alt+A on the first line of a new entry left no line current, "Numero Reg." blank, the fields but
// the account disabled and the cursor nowhere; the account's text stayed, and the next line took
// it with the digits typed after it. With and without an account proposed by the causal.
TEST_P(TastiDettDiv, PrimaRigaAnnullataLasciaProntiPerUnaRiga)
{
    for (const bool proposta : { false, true }) {
        SCOPED_TRACE(proposta ? "proposta" : "senzaProposta");
        ProvaCasiPrimaRiga<frmPNDettDiv>(
            [this, proposta]() -> frmPNDettDiv & {
                // Each call builds a new window after destroying the old one, so no text or state
                // carries over between cases.
                f.reset();
                apri([proposta](frmPNDettDiv &d) {
                    d.obInIns = true;
                    d.osCausale = QStringLiteral("GC");
                    if (proposta) {
                        // The proposed account comes in three parts; 01, 02 and 001 make
                        // 01-02-001.
                        d.osPartGruppo = QStringLiteral("01");
                        d.osPartMastro = QStringLiteral("02");
                        d.osPartConto = QStringLiteral("001");
                    }
                });
                f->show();
                // Qt gives keyboard focus only within an active window, and where the cursor ends
                // up is part of what these cases are about.
                f->activateWindow();
                return *f;
            },
            [](frmPNDettDiv &d) {
                // The entry number must be on show again and a new line possible, whether or not
                // an account was proposed.
                EXPECT_EQ(d.txt(121)->text(), QStringLiteral("7"));
                EXPECT_TRUE(d.Pulsante(QStringLiteral("Inserisci"))->isEnabled());
            });
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, TastiDettDiv, PN_MOTORI_DB);

} // namespace pn::test
