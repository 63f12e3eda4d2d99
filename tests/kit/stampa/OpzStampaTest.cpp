/*
 * Checks the print options object: its starting values, its setters and getters, the values it
 * stores by key, and the texts it builds for a printer and a file format. Each test builds its own
 * OpzStampa, so no state passes from one to another. Within a test the order of calls matters,
 * because later expectations rest on what earlier setters, rejected calls or partial resets left
 * behind. The logical reading of a stored value has a parameterised test, where each row gives a
 * raw value and the answer expected for it.
 */
#include "kit/stampa/OpzStampa.h"

#include "platform/util/ErroreVb.h"
#include "support/StampaQt.h"

#include <gtest/gtest.h>

namespace pn {
namespace {

TEST(OpzStampa, ValoriIniziali)
{
    const OpzStampa o(QStringLiteral("ListaPN"), QStringLiteral("/tmp"));
    EXPECT_EQ(o.NomeStampa(), QStringLiteral("ListaPN"));
    EXPECT_EQ(o.PathDefaultOpz(), QStringLiteral("/tmp"));
    EXPECT_EQ(o.StaVidOpz(), tipostampa::Stampante);
    EXPECT_EQ(o.oiStaVid(), 0);
    EXPECT_FALSE(o.ForzaVertOpz());
    EXPECT_EQ(o.FileFormOpz(), formatofile::TestoExcel);
    EXPECT_EQ(o.SepCampiOpz(), QStringLiteral(";"));
    EXPECT_EQ(o.DelimStrOpz(), QStringLiteral("\""));
    EXPECT_FLOAT_EQ(o.FattoreZoom(), 1.0f);
    EXPECT_TRUE(o.osNomeStampante().isEmpty());
}

// The values that ValoriIniziali pins are replaced here by different ones, so a setter that did
// nothing would show. Neighbouring numbers differ too (2 and 3, 132 and 72), which would reveal
// two swapped fields.
TEST(OpzStampa, OgniCoppiaRestituisceCioCheRiceve)
{
    OpzStampa o;
    o.StaVidLet(tipostampa::LunghezzaFissa);
    o.ForzaVertLet(true);
    o.FileFormLet(formatofile::Testo);
    o.FileNameLet(QStringLiteral("/tmp/a.txt"));
    o.SepCampiLet(QStringLiteral("\t"));
    // An empty delimiter is a valid choice meaning none: it has to come back empty and not turn
    // into the starting double quote.
    o.DelimStrLet(QString());
    o.NumNoFormLet(true);
    o.FattoreZoomLet(1.5f);
    o.MemVidLet(0);
    o.FisFileNameLet(QStringLiteral("/tmp/f.prn"));
    o.FisStampanteLet(true);
    o.FisMrAltLet(2);
    o.FisMrBasLet(3);
    o.FisColonneLet(132);
    o.FisRigheLet(72);
    o.FisCodIniCompLet(QStringLiteral("27,15"));
    o.FisCodFinCompLet(QStringLiteral("18"));
    o.FisUtilCompLet(true);
    o.NomeStampanteLet(QStringLiteral("Ufficio"));
    o.NomePortaLet(QStringLiteral("ipp://ufficio"));
    // The bare 3 and 1 pin the numbers behind LunghezzaFissa and Testo, since the ini files hold
    // these options as numbers.
    EXPECT_EQ(o.StaVidOpz(), 3);
    EXPECT_TRUE(o.ForzaVertOpz());
    EXPECT_EQ(o.FileFormOpz(), 1);
    EXPECT_EQ(o.FileNameOpz(), QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(o.SepCampiOpz(), QStringLiteral("\t"));
    EXPECT_TRUE(o.DelimStrOpz().isEmpty());
    EXPECT_TRUE(o.NumNoFormOpz());
    EXPECT_FLOAT_EQ(o.FattoreZoom(), 1.5f);
    EXPECT_EQ(o.MemVidOpz(), 0);
    EXPECT_EQ(o.FisFileNameOpz(), QStringLiteral("/tmp/f.prn"));
    EXPECT_TRUE(o.FisStampanteOpz());
    EXPECT_EQ(o.FisMrAltOpz(), 2);
    EXPECT_EQ(o.FisMrBasOpz(), 3);
    EXPECT_EQ(o.FisColonneOpz(), 132);
    EXPECT_EQ(o.FisRigheOpz(), 72);
    EXPECT_EQ(o.FisCodIniCompOpz(), QStringLiteral("27,15"));
    EXPECT_EQ(o.FisCodFinCompOpz(), QStringLiteral("18"));
    EXPECT_TRUE(o.FisUtilCompOpz());
    EXPECT_EQ(o.osNomeStampante(), QStringLiteral("Ufficio"));
    EXPECT_EQ(o.NomePortaOpz(), QStringLiteral("ipp://ufficio"));
}

TEST(OpzStampa, TipoEFormatoFuoriDalleScelteSonoRifiutati)
{
    OpzStampa o;
    EXPECT_THROW(o.StaVidLet(4), ErroreVb);
    EXPECT_THROW(o.StaVidLet(-1), ErroreVb);
    EXPECT_THROW(o.FileFormLet(3), ErroreVb);
    // The rejected calls must throw before they store anything, so the output kind is still the
    // starting 0.
    EXPECT_EQ(o.StaVidOpz(), 0);
    bool escluso = false;
    EXPECT_FALSE(o.TipoStampaEscluso(tipostampa::LunghezzaFissa, escluso));
    EXPECT_FALSE(escluso);
    // The answer comes both as the return value and through the reference: 3 is accepted and
    // leaves the flag false, 7 is excluded and sets it.
    EXPECT_TRUE(o.TipoStampaEscluso(7, escluso));
    EXPECT_TRUE(escluso);
}

TEST(OpzStampa, ValoriPerChiaveSenzaRiguardoAlleMaiuscole)
{
    OpzStampa o;
    QVariant v;
    EXPECT_FALSE(o.LeggiValore(QStringLiteral("PaginaDa"), tipovalore::Variante, v));
    // A missing key returns false and leaves the caller's variant invalid.
    EXPECT_FALSE(v.isValid());
    o.ScriviValore(QStringLiteral("PaginaDa"), tipovalore::Variante, 3);
    // The number 12 goes in as Testo, so it is read back below as the text "12".
    o.ScriviValore(QStringLiteral("StampanteDefOri"), tipovalore::Testo, 12);
    ASSERT_TRUE(o.LeggiValore(QStringLiteral("paginada"), tipovalore::Variante, v));
    EXPECT_EQ(v.toInt(), 3);
    EXPECT_EQ(o.LeggiValore(QStringLiteral("STAMPANTEDEFORI")), QVariant(QStringLiteral("12")));
    EXPECT_EQ(o.ValoreIntero(QStringLiteral("PaginaDa")), 3);
    EXPECT_EQ(o.ValoreIntero(QStringLiteral("PaginaA")), 0);
    // An empty text stored under the key counts as 0, the same result as the missing key just
    // above.
    o.ScriviValore(QStringLiteral("PaginaA"), tipovalore::Variante, QString());
    EXPECT_EQ(o.ValoreIntero(QStringLiteral("PaginaA")), 0);
}

struct CasoLogico
{
    const char *nome;
    // An invalid variant stands for a key that is not written at all.
    QVariant valore;
    bool atteso;
};

class OpzStampaLogico : public ::testing::TestWithParam<CasoLogico>
{
};

TEST_P(OpzStampaLogico, MostraNumPag)
{
    OpzStampa o;
    // Skipping the write leaves the key missing, so ValoreLogico has to answer with the default of
    // true passed below.
    if (GetParam().valore.isValid())
        o.ScriviValore(QStringLiteral("MostraNumPag"), tipovalore::Variante, GetParam().valore);
    EXPECT_EQ(o.ValoreLogico(QStringLiteral("MostraNumPag"), true), GetParam().atteso);
}

// The text "-1" reads as true and "False" as false, while "forse" is neither and falls back to the
// default, as a missing key does.
INSTANTIATE_TEST_SUITE_P(Valori, OpzStampaLogico,
    ::testing::Values(CasoLogico { "Mancante", QVariant(), true },
        CasoLogico { "Vero", QVariant(true), true }, CasoLogico { "Falso", QVariant(false), false },
        CasoLogico { "MenoUno", QVariant(QStringLiteral("-1")), true },
        CasoLogico { "TestoFalse", QVariant(QStringLiteral("False")), false },
        CasoLogico { "Illeggibile", QVariant(QStringLiteral("forse")), true }),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(OpzStampa, AzzeraPerParti)
{
    OpzStampa o(QStringLiteral("ListaPN"));
    o.StaVidLet(tipostampa::File);
    o.SepCampiLet(QStringLiteral(","));
    o.NomeStampanteLet(QStringLiteral("Ufficio"));
    o.ScriviValore(QStringLiteral("PaginaDa"), tipovalore::Variante, 2);

    // Part 2 drops the values stored by key and leaves the output kind and the printer name alone.
    o.Azzera(2, false);
    EXPECT_FALSE(o.LeggiValore(QStringLiteral("PaginaDa")).isValid());
    EXPECT_EQ(o.StaVidOpz(), tipostampa::File);
    EXPECT_EQ(o.osNomeStampante(), QStringLiteral("Ufficio"));

    // The key is written again so that the next reset can show that part 1 restores the fields but
    // keeps the keyed values.
    o.ScriviValore(QStringLiteral("PaginaDa"), tipovalore::Variante, 2);
    o.Azzera(1, false);
    EXPECT_EQ(o.StaVidOpz(), tipostampa::Stampante);
    EXPECT_EQ(o.SepCampiOpz(), QStringLiteral(";"));
    EXPECT_EQ(o.ValoreIntero(QStringLiteral("PaginaDa")), 2);
    EXPECT_EQ(o.osNomeStampante(), QStringLiteral("Ufficio"));

    // The second argument decides whether the printer name goes too: it survived both resets with
    // false and is emptied here. The print's own name outlives every reset in this test.
    o.Azzera(3, true);
    EXPECT_TRUE(o.osNomeStampante().isEmpty());
    EXPECT_FALSE(o.LeggiValore(QStringLiteral("PaginaDa")).isValid());
    EXPECT_EQ(o.NomeStampa(), QStringLiteral("ListaPN"));
}

TEST(OpzStampa, FormatoPerFoglioDiCalcolo)
{
    OpzStampa o;
    o.FileFormLet(formatofile::Testo);
    o.SepCampiLet(QStringLiteral("\t"));
    o.DelimStrLet(QStringLiteral("'"));
    // With plain Testo the call changes nothing, so the tab stays. With TestoExcel, below, it
    // forces the semicolon and the double quote over the tab and the apostrophe.
    o.ImpostaFormatoFile();
    EXPECT_EQ(o.SepCampiOpz(), QStringLiteral("\t"));
    o.FileFormLet(formatofile::TestoExcel);
    o.ImpostaFormatoFile();
    EXPECT_EQ(o.SepCampiOpz(), QStringLiteral(";"));
    EXPECT_EQ(o.DelimStrOpz(), QStringLiteral("\""));
    EXPECT_EQ(OpzStampa::DescrFormatoFile(0), QStringLiteral("Testo per Excel"));
    EXPECT_EQ(OpzStampa::DescrFormatoFile(1), QStringLiteral("Testo"));
    EXPECT_TRUE(OpzStampa::DescrFormatoFile(9).isEmpty());
}

TEST(OpzStampa, DescrStampantePerTipo)
{
    OpzStampa o;
    // The name passed in is used only while the options have no printer name of their own; once
    // "Ufficio" is set, "Corrente" is ignored.
    EXPECT_EQ(o.DescrStampante(QStringLiteral("Corrente")), QStringLiteral("Stampante: Corrente"));
    o.NomeStampanteLet(QStringLiteral("Ufficio"));
    o.NomePortaLet(QStringLiteral("lpd://u"));
    EXPECT_EQ(o.DescrStampante(QStringLiteral("Corrente")), QStringLiteral("Stampante: Ufficio su lpd://u"));
    o.StaVidLet(tipostampa::Video);
    EXPECT_EQ(o.DescrStampante(QString()), QStringLiteral("Stampa a video"));
    o.StaVidLet(tipostampa::File);
    o.FileNameLet(QStringLiteral("/tmp/l.csv"));
    EXPECT_EQ(o.DescrStampante(QString()), QStringLiteral("Stampa su file: /tmp/l.csv (Testo per Excel)"));
    o.StaVidLet(tipostampa::LunghezzaFissa);
    o.FisFileNameLet(QStringLiteral("lp0"));
    // With this flag set the fixed-length text speaks of a port, and the name shown comes from
    // FisFileName, not from the FileName set earlier.
    o.FisStampanteLet(true);
    EXPECT_EQ(o.DescrStampante(QString()), QStringLiteral("Stampa a lunghezza fissa sulla porta: lp0"));
}

} // namespace
} // namespace pn
