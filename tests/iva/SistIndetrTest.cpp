// The non-deductible VAT of the lines balanced against each code of the summary: the whole gap
// on one line, the one furthest from its exact share in the gap's direction, the lowest line
// among equals; forced codes against the lines' tax; other kinds and line 1 never touched; a
// failure changes no line. On both engines.

#include "iva/SistIndetr.h"
#include "iva/DatiIva.h"
#include "iva/DetentoreProva.h"
#include "iva/RiepilogoIva.h"
#include "iva/RigheLavoroIva.h"

#include "platform/db/GestRecDat.h"
#include "platform/util/Utilita.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"
#include "support/TestiProva.h"

#include <gtest/gtest.h>

using namespace pn;
using namespace pn::test;

namespace {

using pn::test::T;

class Indetraibile : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        ScriviRiferimentiIva([this](const QString &sql) { esegui(sql); });
        ScriviRigaFornitore([this](const QString &sql) { esegui(sql); }, mov);
    }

    void riga(int32_t rig, const char *iva, const char *imponibile, const char *forzatura = "N")
    {
        RigaLavoroIva r = RigaCalcolata(ctx, mov, rig, T(iva), V(imponibile));
        r.campi.Forzatura = T(forzatura);
        ScriviRigaLavoroIva([this](const QString &sql) { esegui(sql); }, mov, r);
    }

    // The summary read from the working lines, as the editor holds it at commit.
    CollezioneIva riepilogo()
    {
        RiepilogoIva r(ctx, msg, mov);
        EXPECT_TRUE(r.CompClassiIva());
        return r.mcRiepIva;
    }

    // As the close runs it: in the editor's unit that found the entry's lock this program's.
    bool sistema(const CollezioneIva &c)
    {
        return ComeDetentore(ctx, msg, [&](SinkMessaggi &m) { return SistIndetr(ctx, m, mov, c); });
    }

    // Number, code and non-deductible tax in both currencies of each working line.
    QStringList righe()
    {
        const Utilita &u = ggUtil();
        GestRecDat rs;
        const QString k = rs.ApriRecDat(conn, chiave, {},
            QStringLiteral(
                "SELECT RigReg, Iva, ImpostaIndetrMon, ImpostaIndetr FROM %1 WHERE Anno = 2026 AND "
                "NumReg = 1 ORDER BY RigReg")
                .arg(mov.osFilePNDetApp),
            false, tiporecdat::Snapshot);
        QStringList righe;
        for (; !rs.RecDatVuoto(k) && !rs.FineRecDat(k); rs.ProssimoRec(k))
            righe << QStringList { rs.LeggiCampo(k, QStringLiteral("RigReg")).toString(),
                rs.LeggiCampo(k, QStringLiteral("Iva")).toString(),
                u.CValuta(rs.LeggiCampo(k, QStringLiteral("ImpostaIndetrMon"))).testoSql(),
                u.CValuta(rs.LeggiCampo(k, QStringLiteral("ImpostaIndetr"))).testoSql() }
                         .join(u'|');
        return righe;
    }

    MovimentoIva mov = MovimentoAcquisti();
    MessaggiScriptati msg;
};

// Three lines at 40 % whose rounded shares add up to 0,01 more than the code's: 0,20 + 0,18 +
// 0,19 against 40 % of 1,41. Line 3 lies furthest above its share (0,18 for 0,176).
TEST_P(Indetraibile, UnCentesimoInPiuTolto)
{
    riga(2, "IND40", "2,28");
    riga(3, "IND40", "2,00");
    riga(4, "IND40", "2,14");
    const CollezioneIva c = riepilogo();
    ASSERT_EQ(c.Trova(T("IND40"))->ouImpostaNDMon, V("0,56"));
    ASSERT_TRUE(sistema(c));
    EXPECT_EQ(righe(),
        (QStringList { T("1||0|0"), T("2|IND40|0.2|0.2"), T("3|IND40|0.17|0.17"), T("4|IND40|0.19|0.19") }));

    // the lines now add up: a second commit changes nothing
    ASSERT_TRUE(sistema(riepilogo()));
    EXPECT_EQ(righe()[2], T("3|IND40|0.17|0.17"));
    EXPECT_TRUE(msg.Messaggi().empty());
}

// 0,20 + 0,21 + 0,18 against 40 % of 1,49: line 4 lies furthest below its share (0,18 for 0,184).
TEST_P(Indetraibile, UnCentesimoInMenoAggiunto)
{
    riga(2, "IND40", "2,28");
    riga(3, "IND40", "2,42");
    riga(4, "IND40", "2,07");
    ASSERT_TRUE(sistema(riepilogo()));
    EXPECT_EQ(righe(),
        (QStringList { T("1||0|0"), T("2|IND40|0.2|0.2"), T("3|IND40|0.21|0.21"), T("4|IND40|0.19|0.19") }));
}

TEST_P(Indetraibile, TraRigheUgualiLaPrima)
{
    riga(2, "IND40", "2,28");
    riga(3, "IND40", "2,00");
    riga(4, "IND40", "2,00");
    ASSERT_TRUE(sistema(riepilogo()));
    EXPECT_EQ(righe(),
        (QStringList { T("1||0|0"), T("2|IND40|0.2|0.2"), T("3|IND40|0.17|0.17"), T("4|IND40|0.18|0.18") }));
}

// Two lines of 10,03: 0,88 each against 40 % of 4,41 recomputed (1,76) or of the lines' 4,42 (1,77).
TEST_P(Indetraibile, IlCodiceForzatoControLImpostaDelleRighe)
{
    riga(2, "IND40", "10,03");
    riga(3, "IND40", "10,03");
    const QStringList prima = righe();
    ASSERT_TRUE(sistema(riepilogo()));
    EXPECT_EQ(righe(), prima);

    esegui(T("UPDATE MovPnDettApp SET Forzatura = 'S' WHERE RigReg > 1"));
    const CollezioneIva c = riepilogo();
    ASSERT_EQ(c.Trova(T("IND40"))->ouImpostaNDTotRigheMon, V("1,77"));
    ASSERT_TRUE(sistema(c));
    EXPECT_EQ(righe(), (QStringList { T("1||0|0"), T("2|IND40|0.89|0.89"), T("3|IND40|0.88|0.88") }));
}

TEST_P(Indetraibile, AltriTipiELaRigaUnoMaiToccati)
{
    riga(2, "IND40", "2,28");
    riga(3, "IND40", "2,00");
    riga(4, "IND40", "2,14");
    riga(5, "Z0", "10,00");
    riga(6, "22", "10,00");
    // shares that no code of these kinds carries
    esegui(T("UPDATE MovPnDettApp SET ImpostaIndetrMon = 0.33, ImpostaIndetr = 0.33 WHERE RigReg IN (5, 6)"));
    const CollezioneIva c = riepilogo();
    // line 1 on the code, after the summary was read, with a share that would swing the sum
    esegui(T("UPDATE MovPnDettApp SET Iva = 'IND40', ImpostaMon = 1, ImpostaIndetrMon = 5, ImpostaIndetr = 5 "
             "WHERE RigReg = 1"));
    ASSERT_TRUE(sistema(c));
    EXPECT_EQ(righe(),
        (QStringList { T("1|IND40|5|5"), T("2|IND40|0.2|0.2"), T("3|IND40|0.17|0.17"), T("4|IND40|0.19|0.19"),
            T("5|Z0|0.33|0.33"), T("6|22|0.33|0.33") }));
}

TEST_P(Indetraibile, UnCodiceSenzaRigheNonCambiaNulla)
{
    riga(2, "IND40", "2,28");
    const CollezioneIva c = riepilogo();
    esegui(T("DELETE FROM MovPnDettApp WHERE RigReg = 2"));
    ASSERT_TRUE(sistema(c));
    EXPECT_EQ(righe(), QStringList { T("1||0|0") });
    EXPECT_TRUE(msg.Messaggi().empty());
}

TEST_P(Indetraibile, InValutaLaGestioneSegueLaRigaCorretta)
{
    mov = MovimentoInDollari();
    riga(2, "IND40", "2,28");
    riga(3, "IND40", "2,00");
    riga(4, "IND40", "2,14");
    ASSERT_TRUE(sistema(riepilogo()));
    // 0,17 dollars at 1,25 dollars to the euro, in euro cents
    EXPECT_EQ(righe()[2], T("3|IND40|0.17|0.14"));
}

TEST_P(Indetraibile, UnErroreNonLasciaCorrezioniAMeta)
{
    riga(2, "IND40", "2,28");
    riga(3, "IND40", "2,00");
    riga(4, "IND40", "2,14");
    riga(5, "IND50", "1,01"); // 0,11 + 0,11 against 50 % of 0,45
    riga(6, "IND50", "1,02");
    const CollezioneIva letto = riepilogo();
    CollezioneIva c;
    c.Aggiungi(*letto.Trova(T("IND40")));
    c.Aggiungi(*letto.Trova(T("IND50")));
    const QStringList prima = righe();
    if (suServer()) {
        esegui(T("CREATE FUNCTION RifiutaIND50() RETURNS trigger AS $$ BEGIN IF NEW.Iva = 'IND50' THEN RAISE "
                 "EXCEPTION 'riga rifiutata'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        esegui(T("CREATE TRIGGER RifiutaIND50 BEFORE UPDATE ON MovPnDettApp FOR EACH ROW EXECUTE FUNCTION "
                 "RifiutaIND50()"));
    } else {
        esegui(
            T("CREATE TRIGGER RifiutaIND50 BEFORE UPDATE ON MovPnDettApp WHEN NEW.Iva = 'IND50' BEGIN SELECT "
              "RAISE(ABORT, 'riga rifiutata'); END"));
    }
    EXPECT_FALSE(sistema(c));
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().startsWith(T("Errore("))) << msg.Ultimo().testo().toStdString();
    EXPECT_EQ(righe(), prima);
}

INSTANTIATE_TEST_SUITE_P(Motori, Indetraibile, PN_MOTORI_DB);

} // namespace
