/*
 * Exercises the helpers that form code calls on its input fields: date checking, focus and error
 * colours, combo boxes, option groups, help keys and tab order. They share the colours and the
 * minimum date held in the global context, which the fixture sets before each test. The error mark
 * is the state that ties them together: date checking sets it, the focus colours give way to it,
 * and an accepted date or a forced colour removes it.
 */
#include "common/RoutineCampi.h"
#include "contesto/Contesto.h"
#include "kit/lookup/ControlliAiuto.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/OrdineTab.h"
#include "platform/util/ErroreVb.h"
#include "support/FinestraTastiProva.h"
#include "support/MessaggiScriptati.h"
#include "support/StampaQt.h"
#include "support/StatoProgramma.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

// The four colours differ from one another, so a comparison tells which rule painted the field.
constexpr int32_t Rosso = 255;
constexpr int32_t ColoreFuocoProva = 0xFFFF80;
constexpr int32_t ColoreSenzaFuoco = 0xF0F0F0;
constexpr int32_t Bianco = 0xFFFFFF;

class Campi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context is global and DataCampo changes its minimum date, so the values are written
        // again before each test.
        Contesto &c = gContesto();
        c.glColoreErrore = Rosso;
        c.glColoreSfondo = Bianco;
        c.glColBackGotFocus = ColoreFuocoProva;
        c.glColBackLostFocus = ColoreSenzaFuoco;
        c.gsDataMinima = QStringLiteral("01/01/1900");
    }
    StatoProgramma stato;
    MessaggiScriptati messaggi;
};

// --- dates ----------------------------------------------------------------------------------------

struct CasoData
{
    const char *nome;
    const char *digitato;
    const char *dataMinima;
    // Otherwise the exact result: 0 for an empty field, or one of the two codes for a refused or
    // unreadable date.
    int32_t verdetto; // 1: the day number of `mostrato`
    const char *mostrato;
    const char *messaggio;
};

class DataCampo : public Campi, public ::testing::WithParamInterface<CasoData>
{
};

TEST_P(DataCampo, VerdettoTestoEMarca)
{
    // The minimum date is text too. An empty or unreadable one sets no limit, so 31/12/1899 is
    // accepted with "mai" as the minimum.
    const CasoData &c = GetParam();
    gContesto().gsDataMinima = QString::fromLatin1(c.dataMinima);
    QLineEdit campo;
    campo.setText(QString::fromLatin1(c.digitato));
    QString messaggio;

    const int32_t verdetto = ControllaData(&campo, -2, modoerrore::Segna, std::nullopt, &messaggio);

    // An accepted date is rewritten in full, "1/2/26" becoming "01/02/2026", while refused text
    // stays as typed so that the user can correct it.
    EXPECT_EQ(campo.text(), QString::fromLatin1(c.mostrato));
    const QString atteso = QString::fromUtf8(c.messaggio);
    EXPECT_EQ(messaggio, atteso);
    // Mark, colour and message go together: the field is in error exactly when there is a message.
    // An empty field counts as valid and stays white.
    EXPECT_EQ(InErrore(&campo), !atteso.isEmpty());
    EXPECT_EQ(ColoreMostrato(&campo), atteso.isEmpty() ? Bianco : Rosso);
    // Day numbers count from 30/12/1899, so 01/01/1900 is 2 and 31/12/1899 is 1. The expected
    // number is computed from the rewritten text, not from what was typed.
    if (c.verdetto == 1)
        EXPECT_EQ(verdetto,
            QDate(1899, 12, 30).daysTo(QDate::fromString(campo.text(), QStringLiteral("dd/MM/yyyy"))));
    else
        EXPECT_EQ(verdetto, c.verdetto);
    // Without the last argument of ControllaData the message comes back through the pointer and no
    // message box opens.
    EXPECT_TRUE(messaggi.Messaggi().empty());
}

INSTANTIATE_TEST_SUITE_P(Casi, DataCampo,
    testing::Values(CasoData { "data_valida", "31/12/2025", "01/01/1900", 1, "31/12/2025", "" },
        CasoData { "data_normalizzata", "1/2/26", "01/01/1900", 1, "01/02/2026", "" },
        CasoData { "data_compatta", "15032026", "01/01/1900", 1, "15/03/2026", "" },
        CasoData { "data_minima_stessa", "01/01/1900", "01/01/1900", 1, "01/01/1900", "" },
        CasoData { "sotto_la_minima", "31/12/1899", "01/01/1900", DataRifiutata, "31/12/1899",
            "Data troppo piccola" },
        CasoData { "sotto_una_minima_personale", "31/12/2019", "01/01/2020", DataRifiutata, "31/12/2019",
            "Data troppo piccola" },
        CasoData { "senza_minima_nessun_limite", "31/12/1899", "", 1, "31/12/1899", "" },
        CasoData { "minima_illeggibile_nessun_limite", "31/12/1899", "mai", 1, "31/12/1899", "" },
        CasoData {
            "non_e_una_data", "32/13/2020", "01/01/1900", DataIlleggibile, "32/13/2020", "Data non valida" },
        CasoData { "lettere", "ieri", "01/01/1900", DataIlleggibile, "ieri", "Data non valida" },
        CasoData { "data_vuota_digitata", "01/01/0100", "", DataRifiutata, "01/01/0100", "Data non valida" },
        CasoData { "campo_vuoto", "", "01/01/1900", 0, "", "" }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST_F(Campi, DataTroppoPiccolaRestaSegnataFinoAUnaDataAccettata)
{
    FinestraTastiProva f;
    f.Apri(0);
    QLineEdit *data = f.linea(0);
    data->setText(QStringLiteral("31/12/1899"));
    QString messaggio;
    // The final true also shows the message in a box, besides returning it through the pointer.
    EXPECT_EQ(ControllaData(data, -2, modoerrore::Segna, std::nullopt, &messaggio, true), DataRifiutata);
    EXPECT_EQ(messaggio, QStringLiteral("Data troppo piccola"));
    ASSERT_EQ(messaggi.Messaggi().size(), 1u);
    EXPECT_EQ(messaggi.Ultimo().testo(), QStringLiteral("Data troppo piccola"));
    EXPECT_TRUE(messaggi.Ultimo().sistema);
    EXPECT_TRUE(InErrore(data));

    // Entering and leaving the field keeps it marked.
    ColoreFuoco(data);
    EXPECT_TRUE(InErrore(data));
    EXPECT_EQ(ColoreMostrato(data), Rosso);
    ColorePerdeFuoco(data);
    EXPECT_EQ(ColoreMostrato(data), Rosso);
    // Giving the colour to another field resets the one that had it before; a marked field must be
    // left out of that reset.
    ColoreFuoco(f.txt(1));
    EXPECT_EQ(ColoreMostrato(data), Rosso);

    data->setText(QStringLiteral("02/01/1900"));
    // A new text alone isn't what clears the mark here: the check has to run again and accept it.
    EXPECT_GT(ControllaData(data, -2, modoerrore::Segna), 0);
    EXPECT_FALSE(InErrore(data));
    EXPECT_EQ(ColoreMostrato(data), Bianco);
    ColoreFuoco(data);
    EXPECT_EQ(ColoreMostrato(data), ColoreFuocoProva);
}

TEST_F(Campi, ModoErroreSceglieMarcaEFuoco)
{
    FinestraTastiProva f;
    f.Apri(1);
    QLineEdit *data = f.linea(0);

    data->setText(QStringLiteral("xx"));
    // Fuoco without Segna brings the cursor back to the field and leaves its colour alone.
    ControllaData(data, -4, modoerrore::Fuoco);
    EXPECT_FALSE(InErrore(data));
    EXPECT_EQ(QApplication::focusWidget(), data);

    // The focus is moved away first; otherwise mode 0, which must not move it, would look the same
    // as Fuoco.
    f.txt(1)->setFocus();
    ControllaData(data, -4, 0);
    EXPECT_FALSE(InErrore(data));
    EXPECT_EQ(QApplication::focusWidget(), f.txt(1));

    // The modes are flags that can be added, and both effects then happen in one call.
    ControllaData(data, -4, modoerrore::Segna + modoerrore::Fuoco);
    EXPECT_TRUE(InErrore(data));
    EXPECT_EQ(QApplication::focusWidget(), data);

    data->setText(QStringLiteral("1/1/2026"));
    // The optional colour replaces the context's background for an accepted field, and the error
    // mark goes at the same time.
    ControllaData(data, -4, modoerrore::Segna, 0x00FF00);
    EXPECT_FALSE(InErrore(data));
    EXPECT_EQ(ColoreMostrato(data), 0x00FF00);
}

// --- focus colours --------------------------------------------------------------------------------

TEST_F(Campi, UnSoloCampoMostraIlColoreDelFuoco)
{
    FinestraTastiProva f;
    f.Apri(0);
    ColoreFuoco(f.txt(0));
    EXPECT_EQ(ColoreMostrato(f.txt(0)), ColoreFuocoProva);
    // The focus moved without the lost-focus handler having run.
    ColoreFuoco(f.txt(1));
    EXPECT_EQ(ColoreMostrato(f.txt(0)), ColoreSenzaFuoco);
    EXPECT_EQ(ColoreMostrato(f.txt(1)), ColoreFuocoProva);
    ColorePerdeFuoco(f.txt(1));
    EXPECT_EQ(ColoreMostrato(f.txt(1)), ColoreSenzaFuoco);
}

TEST_F(Campi, ForzareIlColoreToglieLErrore)
{
    QLineEdit campo;
    SegnaErrore(&campo, Rosso);
    // With true as second argument the focus colour wins over the mark and removes it; without it,
    // a marked field stays red. ColorePerdeFuoco follows the same rule.
    ColoreFuoco(&campo, true);
    EXPECT_FALSE(InErrore(&campo));
    EXPECT_EQ(ColoreMostrato(&campo), ColoreFuocoProva);
    SegnaErrore(&campo, Rosso);
    ColorePerdeFuoco(&campo, true);
    EXPECT_FALSE(InErrore(&campo));
    EXPECT_EQ(ColoreMostrato(&campo), ColoreSenzaFuoco);
}

TEST_F(Campi, LaLibreriaDegliAiutiSegnaEToglieLaStessaMarca)
{
    QLineEdit campo;
    EXPECT_EQ(SfondoDi(&campo), Bianco);
    // The mark follows from the colour passed: the error colour sets it and the normal background
    // takes it away. Code that knows just about backgrounds thus works with the same state as
    // InErrore.
    ImpostaSfondo(&campo, Rosso);
    EXPECT_TRUE(InErrore(&campo));
    ColoreFuoco(&campo);
    EXPECT_EQ(SfondoDi(&campo), Rosso);
    ImpostaSfondo(&campo, Bianco);
    EXPECT_FALSE(InErrore(&campo));
    EXPECT_EQ(SfondoDi(&campo), Bianco);
}

// --- combo boxes and options ----------------------------------------------------------------------

TEST_F(Campi, ComboConValori)
{
    QComboBox cbo;
    cbo.addItems({ QStringLiteral("Clienti"), QStringLiteral("Fornitori"), QStringLiteral("Conti") });
    const QVariantList valori { QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("G") };
    cbo.setCurrentIndex(-1);
    // With nothing selected the answer is an empty string inside the variant, not an invalid
    // variant.
    EXPECT_EQ(ValoreCombo(&cbo, valori), QVariant(QString()));

    // The search ignores case, so "f" finds "F" at position 1. The answer is a position in the
    // list of values, which must run parallel to the combo's items.
    EXPECT_EQ(PosizionaCombo(&cbo, QStringLiteral("f"), valori, true, false), 1);
    EXPECT_EQ(cbo.currentIndex(), 1);
    EXPECT_EQ(ValoreCombo(&cbo, valori), QVariant(QStringLiteral("F")));

    // The fourth argument says whether to select what is found, the fifth whether to clear the
    // selection when nothing is. Here "X" is missing and the fifth is false, so item 1 stays
    // selected.
    EXPECT_EQ(PosizionaCombo(&cbo, QStringLiteral("X"), valori, true, false), -1);
    EXPECT_EQ(cbo.currentIndex(), 1);
    // With the fourth argument false this is a pure search: it answers 2 and the selection stays
    // on 1.
    EXPECT_EQ(PosizionaCombo(&cbo, QStringLiteral("G"), valori, false, false), 2);
    EXPECT_EQ(cbo.currentIndex(), 1);
    EXPECT_EQ(PosizionaCombo(&cbo, QStringLiteral("X"), valori, true, true), -1);
    EXPECT_EQ(cbo.currentIndex(), -1);
}

TEST_F(Campi, AzzeraOpzioniLasciaIlGruppoSenzaScelta)
{
    QWidget gruppo;
    MatriceOpzioni Opt(QStringLiteral("Opt"));
    QList<int> click;
    Opt.Click = [&](int i) { click << i; };
    for (int i = 0; i < 3; ++i)
        Opt.Aggiungi(i, new QRadioButton(&gruppo));
    Opt(2)->setChecked(true);
    // Forget whatever the setup above recorded, so that the list holds just the clicks caused by
    // AzzeraOpzioni.
    click.clear();

    AzzeraOpzioni(Opt(0));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Opt(i)->isChecked()) << i;
    // The button is chosen first, as the suite's does, so its Click runs.
    EXPECT_EQ(click, (QList<int> { 0 }));

    // The group still excludes: choosing one unchooses the others.
    Opt(1)->setChecked(true);
    Opt(0)->setChecked(true);
    EXPECT_FALSE(Opt(1)->isChecked());

    // The overload for the whole array has to clear button 0, which was chosen just above.
    AzzeraOpzioni(Opt);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Opt(i)->isChecked()) << i;
}

TEST_F(Campi, AzzeraOpzioniInUnGruppoDiPulsanti)
{
    // Declared before the buttons so that it is destroyed after them. A parent destroyed first
    // would try to delete children that live on the stack.
    QWidget w;
    QButtonGroup g;
    QRadioButton a(&w), b(&w);
    g.addButton(&a);
    g.addButton(&b);
    b.setChecked(true);
    AzzeraOpzioni(&a);
    EXPECT_FALSE(a.isChecked());
    EXPECT_FALSE(b.isChecked());
    // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity has to be
    // lifted for the reset; this makes sure that it is back afterwards.
    EXPECT_TRUE(g.exclusive());
}

TEST_F(Campi, ValoreSiNo)
{
    // -1 is the value for yes. Unlike a C++ truth test, 1 and 2 give 0.
    EXPECT_EQ(ValoreSiNo(-1), -1);
    EXPECT_EQ(ValoreSiNo(0), 0);
    EXPECT_EQ(ValoreSiNo(1), 0);
    EXPECT_EQ(ValoreSiNo(2), 0);
}

// --- lookup buttons and tab order -----------------------------------------------------------------

TEST_F(Campi, ApriHelpCampoComeF2RilasciatoNelCampo)
{
    FinestraTastiProva f;
    f.Apri(0);
    // The field must have the focus before its key-up handler runs. The recorded entry holds the
    // field's index, the key code and the shift state, and the invalid variant says that the
    // handler gave no value.
    EXPECT_FALSE(ApriHelpCampo(f, 4, 113, false).isValid());
    EXPECT_EQ(QApplication::focusWidget(), f.txt(4));
    EXPECT_EQ(f.tastiSu, QStringList { QStringLiteral("4:113:0") });
}

TEST_F(Campi, ApriHelpCampoSenzaIlCampoEUnErrore)
{
    FinestraTastiProva f;
    try {
        ApriHelpCampo(f, 1, 113, true);
        // Reached when the call returns normally, so a missing error fails the test instead of
        // passing unnoticed.
        FAIL() << "txtAppo(1) does not exist";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, 340);
    }
}

TEST_F(Campi, OrdinaTabIndexElencaDallUltimoAlPrimo)
{
    FinestraTastiProva f;
    // Tab order: txt(0), txt(4), txt(1).
    QWidget::setTabOrder(f.txt(0), f.txt(4));
    const QList<int> indici { 0, 1, 4 };
    QList<int16_t> posizioni;
    int16_t tab = -1;
    // Three fields need four calls, the last answering -1; the limit of five keeps a wrong answer
    // from looping for ever.
    for (int giri = 0; giri < 5; ++giri) {
        const int16_t p = OrdinaTabIndex(tab, f, indici);
        if (p < 0)
            break;
        // The answer is a position in indici, not a control index: position 2 stands for txt(4).
        // The result 1, 2, 0 therefore reads txt(1), txt(4), txt(0).
        posizioni << p;
        // The next call searches below this tab index; the initial -1 asked for the last field
        // instead.
        tab = static_cast<int16_t>(TabIndex(f.txt(indici.at(p))));
    }
    EXPECT_EQ(posizioni, (QList<int16_t> { 1, 2, 0 }));
}

TEST_F(Campi, OrdinaTabIndexSenzaCampiPrimaRispondeMenoUno)
{
    // The end of the order answered 0, the same as the field at position 0.
    FinestraTastiProva f;
    // The list runs against the tab order on purpose: position 0 is txt(1), the last field, and
    // position 1 is txt(0). A real answer of 0 can thus be told from the end, -1.
    const QList<int> indici { 1, 0 };
    EXPECT_EQ(OrdinaTabIndex(-1, f, indici), 0);
    EXPECT_EQ(OrdinaTabIndex(static_cast<int16_t>(TabIndex(f.txt(1))), f, indici), 1);
    EXPECT_EQ(OrdinaTabIndex(static_cast<int16_t>(TabIndex(f.txt(0))), f, indici), -1);
    EXPECT_EQ(OrdinaTabIndex(-1, f, {}), -1);
}

} // namespace
