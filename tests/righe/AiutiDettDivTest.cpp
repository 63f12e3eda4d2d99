#include "BancoRighe.h"

#include "kit/lookup/LibreriaAiuti.h"
#include "kit/lookup/frmAiuto.h"
#include "kit/ui/CodiciTasti.h"
#include "kit/ui/MarcaErrore.h"
#include "platform/db/DbConn.h"

#include <QApplication>
#include <QKeyEvent>

namespace pn::test {

struct CasoAiuto
{
    const char *nome;
    int campo;
    int16_t tasto, modificatori;
    bool apre;
};

// The lookup library on the fixture's company; a list that opens runs `scelta` instead of waiting.
class AiutiDettDiv : public ProvaDettDiv
{
protected:
    void SetUp() override
    {
        ProvaDettDiv::SetUp();
        frmAiuto::ImpostaAzioneProva([this](frmAiuto &a) {
            aperte.push_back(a.oiKeyCode);
            if (scegli) {
                QKeyEvent invio(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(a.focusWidget() ? a.focusWidget() : a.txtCerca, &invio);
            }
        });
    }
    void TearDown() override
    {
        frmAiuto::ImpostaAzioneProva({});
        ProvaDettDiv::TearDown();
    }
    std::vector<int16_t> aperte;
    bool scegli = false;
};

TEST_P(AiutiDettDiv, TastiFunzioneAprono)
{
    using namespace tasti;
    const std::vector<CasoAiuto> casi {
        { "contoF2", 20, F2, 0, true },
        { "contoF7", 20, int16_t(F2 + 5), 0, true },
        { "contoF8NonApre", 20, int16_t(F2 + 6), 0, false },
        { "contoMaiuscF2NonApre", 20, F2, modificatori::Maiuscole, false },
        { "contoCtrlF12", 20, F12, modificatori::Ctrl, true },
        { "contropartitaF2", 150, F2, 0, true },
        { "centroDiCostoF3", 130, int16_t(F2 + 1), 0, true },
        { "descrizioneNonApre", 140, F2, 0, false },
    };
    apri();
    for (const CasoAiuto &c : casi) {
        SCOPED_TRACE(c.nome);
        f->Comando(QStringLiteral("Nuovo"));
        aperte.clear();
        int16_t tasto = c.tasto, mod = c.modificatori;
        f->txt_KeyUp(c.campo, tasto, mod);
        EXPECT_EQ(aperte.size(), c.apre ? 1u : 0u);
        f->Comando(QStringLiteral("Annulla"));
    }
}

TEST_P(AiutiDettDiv, IlContoSceltoVieneDecodificato)
{
    apri();
    f->Comando(QStringLiteral("Nuovo"));
    f->txt_GotFocus(20);
    f->txt(20)->setText(QStringLiteral("0501"));
    scegli = true;
    int16_t tasto = tasti::F2, mod = 0;
    f->txt_KeyUp(20, tasto, mod);
    ASSERT_EQ(aperte.size(), 1u);
    EXPECT_EQ(f->txt(20)->text(), QStringLiteral("05-01-001"));
    EXPECT_EQ(f->Lab(20)->text(), QStringLiteral("Rossi Spa"));
    EXPECT_EQ(f->txtTipoPartita->text(), QStringLiteral("3")) << "the line takes the account's kind";
}

// The line's account was looked up by the editor itself, which offered no list for a code not found.
TEST_P(AiutiDettDiv, ContoInesistenteOffreLaListaDelDecodificatore)
{
    gContesto().msDecodHelpAbil = QStringLiteral("C");
    apri();
    f->Comando(QStringLiteral("Nuovo"));
    f->txt_GotFocus(20);
    f->txt(20)->setText(QStringLiteral("0300000"));
    scegli = true;
    f->txt_LostFocus(20);
    scegli = false;
    ASSERT_FALSE(aperte.empty()) << "the list is offered";
    // The list from the code onwards: the first account after it is chosen.
    EXPECT_EQ(f->txt(20)->text(), QStringLiteral("07-01-001"));
    EXPECT_EQ(f->Lab(20)->text(), QStringLiteral("Spese varie"));
    EXPECT_FALSE(InErrore(f->txt(20)));
    EXPECT_TRUE(obbligatorio("CentroDiCosto")) << "the chosen account's own data";
}

// The formatted code the list put in the field turned it red at the next Enter ("Non usare - nel
// campo conto"): the field takes what its own lookup put there, and the line is saved with it.
TEST_P(AiutiDettDiv, IlContoDallaListaVaBeneAncheConITrattini)
{
    for (const int campo : { 20, 150 }) {
        SCOPED_TRACE(campo);
        esegui(QStringLiteral("DELETE FROM MovPnDettApp"));
        apri();
        f->Comando(QStringLiteral("Nuovo"));
        f->txt(20)->setText(QString::fromLatin1(Cassa));
        f->CampoCambiato(20);
        f->txt(30)->setText(QStringLiteral("10"));
        f->txt_GotFocus(campo);
        f->txt(campo)->setText(QStringLiteral("0501"));
        scegli = true;
        int16_t tasto = tasti::F2, mod = 0;
        f->txt_KeyUp(campo, tasto, mod);
        scegli = false;
        ASSERT_EQ(f->txt(campo)->text(), QStringLiteral("05-01-001"));
        f->txt_LostFocus(campo);
        EXPECT_FALSE(InErrore(f->txt(campo)));
        EXPECT_EQ(f->msStato, QString());
        // A dash the operator types afterwards is still one.
        f->txt_GotFocus(campo);
        f->txt(campo)->setText(QStringLiteral("05-01001"));
        f->txt_LostFocus(campo);
        EXPECT_TRUE(InErrore(f->txt(campo)));
        f->txt_GotFocus(campo);
        f->txt(campo)->setText(QStringLiteral("0501001"));
        f->txt_LostFocus(campo);
        EXPECT_EQ(f->Comando(QStringLiteral("Salva")), QString());
        EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp")).toInt(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, AiutiDettDiv, PN_MOTORI_DB);

} // namespace pn::test
