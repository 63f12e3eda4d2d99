#include "BancoRighe.h"

#include "platform/db/DbConn.h"
#include "platform/lookup/LibreriaAiuti.h"
#include "platform/lookup/frmAiuto.h"
#include "platform/ui/CodiciTasti.h"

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
        if (IsSkipped())
            return;
        QWidget *principale = nullptr;
        MenuClient *h = &host;
        Contesto *c = &gContesto();
        lib.Inizializza(principale, h, c, conn, chiave, &conn.DatabaseDao(chiave), gContesto().glColoreSfondo,
            gContesto().glColoreErrore, QStringLiteral("P"), QStringLiteral("dd/mm/yyyy"));
        prima = ggAziAiuti;
        ggAziAiuti = &lib;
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
        if (ggAziAiuti == &lib)
            ggAziAiuti = prima;
        ProvaDettDiv::TearDown();
    }
    LibreriaAiuti lib;
    decltype(ggAziAiuti) prima = nullptr;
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

INSTANTIATE_TEST_SUITE_P(Motori, AiutiDettDiv, PN_MOTORI_DB);

} // namespace pn::test
