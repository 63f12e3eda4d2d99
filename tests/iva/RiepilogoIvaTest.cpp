// The per-code VAT summary of an invoice entry: rebuilt from the working lines, and kept up to
// date line by line as the editor saves, changes and deletes lines; the forced flag carried into
// the working lines; the ventilation; credit notes as the mirror of invoices. On both engines.

#include "iva/RiepilogoIva.h"
#include "iva/DatiIva.h"
#include "iva/DetentoreProva.h"

#include "contesto/Contesto.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"
#include "support/DatabaseProva.h"
#include "support/MessaggiScriptati.h"
#include "support/TestiProva.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <optional>
#include <random>

using namespace pn;
using namespace pn::test;

namespace {

using pn::test::T;

// The invoice editor as far as the summary sees it: it computes a line's tax from the amount
// typed, writes the line into the working lines as the line-page component does, and tells the
// summary before and after, as its call-backs do.
class EditoreProva
{
    // What the editor remembers of each line it has saved. The record is handed back to the
    // summary as the line's previous state, while the amount and the account let CambiaForzatura
    // save the line again with nothing but the flag changed.
    struct Salvata
    {
        RigaRiepilogoIva riga;
        // The amount as it was passed to Salva, taken before CalcImposta and CalcImpMonCor work on
        // the fields, so a second save starts from the same input.
        Valuta digitato;
        QString conto;
    };

public:
    EditoreProva(const Contesto &ctx, SinkMessaggi &msg, const MovimentoIva &mov,
        std::function<void(const QString &)> esegui)
        : riepilogo(ctx, msg, mov)
        , ctx_(ctx)
        , msg_(msg)
        , esegui_(std::move(esegui))
    {
        // line 1, the supplier's, carries no VAT code
        esegui_(QStringLiteral(
            "INSERT INTO %1 (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
            "MastroPartita, ContoPartita, ImportoMon, Importo, Forzatura) VALUES (%2, %3, 1, 1, "
            "'2', '02', '01', '201', 0, 0, 'N')")
                    .arg(mov.osFilePNDetApp)
                    .arg(mov.anno)
                    .arg(mov.numReg));
    }

    // Saves line `rig` (new, or changed when it exists) with the amount typed: its tax computed
    // as the editor does, its forced flag the one its code's saved lines carry, unless given.
    void Salva(int32_t rig, const QString &iva, const QString &conto, Valuta digitato,
        std::optional<QString> forzatura = std::nullopt)
    {
        // The summary's own copy of the entry, so a test that alters riepilogo.mov also changes
        // what the next save computes and writes.
        const MovimentoIva &mov = riepilogo.mov;
        // Copied out before righe_ is overwritten below. An absent value means a new line: it
        // selects the INSERT and tells the summary that there are no old figures to take away.
        const auto it = righe_.find(rig);
        const std::optional<RigaRiepilogoIva> precedente
            = it == righe_.end() ? std::nullopt : std::optional(it->second.riga);

        // A line without a code gets default values and no look-up.
        const CodiceIvaRiga codice = iva.isEmpty() ? CodiceIvaRiga {} : CodiceRiga(iva);
        CampiRigaIva campi;
        campi.ImportoMon = digitato;
        // CalcImposta sees the flag of the code's other lines. A flag given by the caller replaces
        // it after both calculations, so ticking a line does not alter its tax: 10,03 at 22% stays
        // 2,21.
        campi.Forzatura = forzaturaDelCodice(iva, rig);
        CalcImposta(ctx_, mov, codice, campi, true);
        CalcImpMonCor(ctx_, mov, campi);
        if (forzatura)
            campi.Forzatura = *forzatura;

        // The record the summary receives. A tax with no value becomes zero here, while the
        // working line below stores NULL for it.
        RigaRiepilogoIva r;
        r.Iva = iva;
        r.ImportoMon = campi.ImportoMon;
        r.Importo = campi.Importo;
        r.ImpostaMon = campi.ImpostaMon.value_or(Valuta());
        r.Imposta = campi.Imposta.value_or(Valuta());
        r.Forzatura = campi.Forzatura;
        r.codice = codice;
        if (!iva.isEmpty()) {
            r.EsclBollato = QString::fromLatin1(CodiceDi(iva).esclBollato);
            r.RevCharge = QString::fromLatin1(CodiceDi(iva).revCharge);
        }
        r.Ventilazione = QString::fromLatin1(VentilazioneConto(conto));

        const Utilita &u = ggUtil();
        const auto importo
            = [](const std::optional<Valuta> &v) { return v ? v->testoSql() : QStringLiteral("NULL"); };
        // An empty code is stored as NULL, not as an empty string.
        const QString valori
            = QStringLiteral("Iva = %1, GruppoPartita = '04', MastroPartita = '01', ContoPartita = "
                             "'%2', ImportoMon = %3, Importo = %4, ImpostaMon = %5, Imposta = %6, "
                             "ImpostaIndetrMon = %7, ImpostaIndetr = %8, Forzatura = '%9'")
                  .arg(iva.isEmpty() ? QStringLiteral("NULL") : u.FormatSql(iva, tiposql::Testo), conto,
                      campi.ImportoMon.testoSql(), campi.Importo.testoSql(), importo(campi.ImpostaMon),
                      importo(campi.Imposta), importo(campi.ImpostaIndetrMon), importo(campi.ImpostaIndetr),
                      campi.Forzatura);
        // A new line is first inserted with its keys alone, its number serving as both RigReg and
        // RigLiv. The UPDATE that follows then fills in the figures for new and changed lines
        // alike.
        if (!precedente) {
            esegui_(QStringLiteral(
                "INSERT INTO %1 (Anno, NumReg, RigReg, RigLiv, TipoPartita) VALUES (%2, %3, %4, "
                "%4, '1')")
                        .arg(mov.osFilePNDetApp)
                        .arg(mov.anno)
                        .arg(mov.numReg)
                        .arg(rig));
        }
        esegui_(QStringLiteral("UPDATE %1 SET %2 WHERE Anno = %3 AND NumReg = %4 AND RigReg = %5")
                    .arg(mov.osFilePNDetApp, valori)
                    .arg(mov.anno)
                    .arg(mov.numReg)
                    .arg(rig));

        // inside the line page's unit of work, which found the entry's lock this program's
        ComeDetentore(
            ctx_, msg_, [&](SinkMessaggi &) { return riepilogo.DopoSalvataggioRiga(r, precedente); });

        // the flag the summary carried into the code's other lines
        const QString primaFlag = precedente ? precedente->Forzatura : QString();
        if (!iva.isEmpty() && r.Forzatura.compare(primaFlag, Qt::CaseInsensitive) != 0)
            for (auto &[n, s] : righe_)
                if (s.riga.Iva.compare(iva, Qt::CaseInsensitive) == 0)
                    s.riga.Forzatura = r.Forzatura;
        // Stored last, since the summary and the loop above both needed the earlier state.
        righe_[rig] = { r, digitato, conto };
    }

    // Flips the forced flag of a saved line of a code, as the operator's tick does.
    void CambiaForzatura(int32_t rig)
    {
        // A copy, because Salva takes the code and the account by reference and then overwrites
        // this very entry of righe_. An unknown line number makes at() throw.
        const Salvata s = righe_.at(rig);
        const bool forzata = s.riga.Forzatura == QLatin1String("S");
        Salva(rig, s.riga.Iva, s.conto, s.digitato, forzata ? QStringLiteral("N") : QStringLiteral("S"));
    }

    // The order matters. The summary takes the line's figures out while its record still exists,
    // then the row goes, and then DopoCancellazioneRiga counts the rows left for the code set
    // aside. Called before the DELETE, it would still find this row and keep a code that no line
    // uses.
    void Cancella(int32_t rig)
    {
        const MovimentoIva &mov = riepilogo.mov;
        riepilogo.PrimaCancellazioneRiga(righe_.at(rig).riga);
        esegui_(QStringLiteral("DELETE FROM %1 WHERE Anno = %2 AND NumReg = %3 AND RigReg = %4")
                    .arg(mov.osFilePNDetApp)
                    .arg(mov.anno)
                    .arg(mov.numReg)
                    .arg(rig));
        righe_.erase(rig);
        riepilogo.DopoCancellazioneRiga();
    }

    // The reference stays valid until the line is deleted, but its contents change when that line,
    // or the flag of its code, is saved again.
    const RigaRiepilogoIva &Riga(int32_t rig) const { return righe_.at(rig).riga; }
    // The numbers come in ascending order, as the map keeps them, so a random pick from them
    // depends on the seed and not on the order of the saves.
    std::vector<int32_t> Righe() const
    {
        std::vector<int32_t> r;
        for (const auto &[n, s] : righe_)
            r.push_back(n);
        return r;
    }

    // Public so that the tests can read its collections and spoil its entry on purpose, for
    // instance by clearing the exchange rate.
    RiepilogoIva riepilogo;

private:
    // The flag the code's look-up ticks: "S" when the code's saved lines are forced.
    QString forzaturaDelCodice(const QString &iva, int32_t rig) const
    {
        // The line being saved is left out, so its own earlier flag does not count: the sole line
        // of a code, once forced, goes back to N when saved again without an explicit flag. One
        // other line is enough to decide, because Salva keeps the flag equal across a code.
        for (const auto &[n, s] : righe_)
            if (n != rig && !iva.isEmpty() && s.riga.Iva.compare(iva, Qt::CaseInsensitive) == 0)
                return s.riga.Forzatura == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("N");
        return QStringLiteral("N");
    }

    const Contesto &ctx_;
    SinkMessaggi &msg_;
    std::function<void(const QString &)> esegui_;
    // Keyed by line number, with codes in the spelling they were typed in; hence the
    // case-insensitive comparisons wherever lines are matched by code.
    std::map<int32_t, Salvata> righe_;
};

// Works on its own copy and changes the sign of the amounts alone. The rate, the non-deductible
// percentage and the flags are the same on an invoice and on its credit note.
scIvaApp negato(scIvaApp r)
{
    for (Valuta *v : { &r.ouImponibileMon, &r.ouImponibile, &r.ouImpostaMon, &r.ouImposta,
             &r.ouImponibileNDMon, &r.ouImponibileND, &r.ouImpostaNDMon, &r.ouImpostaND,
             &r.ouImpostaTotRigheMon, &r.ouImpostaTotRighe, &r.ouImpostaNDTotRigheMon, &r.ouImpostaNDTotRighe,
             &r.ouImponibileRighe, &r.ouImpVentilazione })
        *v = -*v;
    return r;
}

// Amounts must match to the last digit, while the two floating-point percentages get the usual
// tolerance. The code is compared in upper case because a summary keeps one spelling for lines
// typed as ind40 and IND40, and two summaries may have kept different ones.
void ConfrontaRecord(const scIvaApp &a, const scIvaApp &b, bool conVentilazione = true)
{
    SCOPED_TRACE("codice " + a.osIva.toStdString());
    EXPECT_EQ(a.osIva.toUpper(), b.osIva.toUpper());
    EXPECT_EQ(a.ouImponibileMon, b.ouImponibileMon);
    EXPECT_EQ(a.ouImponibile, b.ouImponibile);
    EXPECT_EQ(a.ouImpostaMon, b.ouImpostaMon);
    EXPECT_EQ(a.ouImposta, b.ouImposta);
    EXPECT_EQ(a.ouImponibileNDMon, b.ouImponibileNDMon);
    EXPECT_EQ(a.ouImponibileND, b.ouImponibileND);
    EXPECT_EQ(a.ouImpostaNDMon, b.ouImpostaNDMon);
    EXPECT_EQ(a.ouImpostaND, b.ouImpostaND);
    EXPECT_DOUBLE_EQ(a.odAliquota, b.odAliquota);
    EXPECT_EQ(a.osTipoIva, b.osTipoIva);
    EXPECT_DOUBLE_EQ(a.odPercNonDetr, b.odPercNonDetr);
    EXPECT_EQ(a.osForzatura, b.osForzatura);
    EXPECT_EQ(a.ouImpostaTotRigheMon, b.ouImpostaTotRigheMon);
    EXPECT_EQ(a.ouImpostaTotRighe, b.ouImpostaTotRighe);
    EXPECT_EQ(a.ouImpostaNDTotRigheMon, b.ouImpostaNDTotRigheMon);
    EXPECT_EQ(a.ouImpostaNDTotRighe, b.ouImpostaNDTotRighe);
    EXPECT_EQ(a.ouImponibileRighe, b.ouImponibileRighe);
    if (conVentilazione) {
        EXPECT_EQ(a.ouImpVentilazione, b.ouImpVentilazione);
    }
    EXPECT_EQ(a.osSbiancaIndetrIva, b.osSbiancaIndetrIva);
    EXPECT_EQ(a.osRevCharge, b.osRevCharge);
}

// The same codes with the same figures, whatever their order.
void ConfrontaRiepiloghi(const CollezioneIva &a, const CollezioneIva &b, bool conVentilazione = true)
{
    // Equal sizes plus a match for each code of the first are enough, since a code appears once in
    // a summary. A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(a.size(), b.size());
    for (const scIvaApp &r : a) {
        const scIvaApp *altro = b.Trova(r.osIva);
        ASSERT_NE(altro, nullptr) << r.osIva.toStdString();
        ConfrontaRecord(r, *altro, conVentilazione);
    }
}

// The fixture shared by the tests, run once per database engine through the instantiations at the
// end. It supplies editors, a summary rebuilt from the table to compare with, and one message
// sink.
class Riepilogo : public DbProva
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the VAT reference rows are written through the
        // base's esegui.
        DbProva::SetUp();
        ScriviRiferimentiIva([this](const QString &sql) { esegui(sql); });
    }

    // The editor's callback captures the fixture, so an editor must not outlive its test. Editors
    // made in one test share the sink and the working table, and are told apart by their entry's
    // year and number.
    EditoreProva editore(const MovimentoIva &mov)
    {
        return EditoreProva(ctx, msg, mov, [this](const QString &sql) { esegui(sql); });
    }

    // The summary read again from the working lines.
    CollezioneIva ricostruito(const MovimentoIva &mov)
    {
        // A fresh object, so nothing kept line by line can leak into the result: it depends on the
        // entry and on the rows in the table.
        RiepilogoIva r(ctx, msg, mov);
        EXPECT_TRUE(r.CompClassiIva());
        return r.mcRiepIva;
    }

    // Counts over the whole working table without filtering by entry, so it suits tests that keep
    // a single entry there.
    int contaForzate(const char *iva, const char *colonna = "Forzatura")
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE Iva = '%1' AND %2 = 'S'")
                          .arg(QLatin1String(iva), QLatin1String(colonna)))
            .toInt();
    }

    // Shared by the summaries under test and the rebuilt ones, so an empty list at the end of a
    // test covers both.
    MessaggiScriptati msg;
};

// Tax on the total and the sum of the lines' taxes differ by rounding. Each line gives 10,03 x 22%
// = 2,2066, so 2,21, and two make 4,42; the total gives 20,06 x 22% = 4,4132, so 4,41. An unforced
// code shows the second and keeps the first beside it.
TEST_P(Riepilogo, ImpostaRicalcolataSulTotaleEImpostaDelleRighe)
{
    EditoreProva e = editore(MovimentoAcquisti());
    e.Salva(2, T("22"), T("002"), V("10,03"));
    e.Salva(3, T("22"), T("002"), V("10,03"));
    const scIvaApp *r = e.riepilogo.mcRiepIva.Trova(T("22"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(e.Riga(2).ImpostaMon, V("2,21"));
    EXPECT_EQ(r->ouImponibileMon, V("20,06"));
    EXPECT_EQ(r->ouImpostaMon, V("4,41"));
    EXPECT_EQ(r->ouImpostaTotRigheMon, V("4,42"));
    EXPECT_EQ(r->ouImposta, V("4,41"));
    EXPECT_EQ(r->osForzatura, T("N"));
    ConfrontaRiepiloghi(e.riepilogo.mcRiepIva, ricostruito(e.riepilogo.mov));
    EXPECT_TRUE(msg.Messaggi().empty());
}

TEST_P(Riepilogo, UnaRigaForzataForzaIlCodiceESulleRigheDiLavoro)
{
    EditoreProva e = editore(MovimentoAcquisti());
    e.Salva(2, T("22"), T("002"), V("10,03"));
    e.Salva(3, T("22"), T("002"), V("10,03"));
    e.Salva(4, T("10RC"), T("002"), V("50,00"));
    EXPECT_EQ(contaForzate("22"), 0);

    e.CambiaForzatura(3);
    const scIvaApp *r = e.riepilogo.mcRiepIva.Trova(T("22"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->osForzatura, T("S"));
    EXPECT_EQ(r->ouImposta, V("4,42"));
    EXPECT_EQ(contaForzate("22"), 2);
    EXPECT_EQ(contaForzate("10RC"), 0);
    ConfrontaRiepiloghi(e.riepilogo.mcRiepIva, ricostruito(e.riepilogo.mov));

    e.CambiaForzatura(2);
    EXPECT_EQ(e.riepilogo.mcRiepIva.Trova(T("22"))->ouImposta, V("4,41"));
    EXPECT_EQ(contaForzate("22"), 0);
    ConfrontaRiepiloghi(e.riepilogo.mcRiepIva, ricostruito(e.riepilogo.mov));
}

// With the last argument true, AggForzatura writes ForzaturaMonCor and leaves Forzatura as it was;
// the third count checks the latter.
TEST_P(Riepilogo, AggForzaturaInMonetaDiGestione)
{
    EditoreProva e = editore(MovimentoAcquisti());
    e.Salva(2, T("22"), T("002"), V("10,00"));
    e.Salva(3, T("10RC"), T("002"), V("10,00"));
    const auto forza = [&](const QString &flag, const QString &iva) {
        ComeDetentore(ctx, msg, [&](SinkMessaggi &) { e.riepilogo.AggForzatura(flag, iva, true); });
    };
    forza(T("S"), T("22"));
    EXPECT_EQ(contaForzate("22", "ForzaturaMonCor"), 1);
    EXPECT_EQ(contaForzate("10RC", "ForzaturaMonCor"), 0);
    EXPECT_EQ(contaForzate("22"), 0);

    forza(T("N"), QString());
    EXPECT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) FROM MovPnDettApp WHERE ForzaturaMonCor = 'N'")).toInt(), 3)
        << "ogni riga, la prima compresa";
    EXPECT_TRUE(msg.Messaggi().empty());
}

// The non-deductible share is 40% of each total, not a sum of rounded shares. From the tax, 4,41 x
// 40% = 1,764 gives 1,76; from the lines' taxes, 4,42 x 40% = 1,768 gives 1,77, whereas two shares
// of 0,88 would make 1,76. From the taxable, 20,06 x 40% = 8,024 gives 8,02.
TEST_P(Riepilogo, IndetraibileSoloPerIlTipoUno)
{
    EditoreProva e = editore(MovimentoAcquisti());
    e.Salva(2, T("IND40"), T("002"), V("10,03"));
    e.Salva(3, T("IND40"), T("002"), V("10,03"));
    e.Salva(4, T("Z0"), T("002"), V("1.000,00"));
    const scIvaApp *r = e.riepilogo.mcRiepIva.Trova(T("IND40"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ouImpostaMon, V("4,41"));
    EXPECT_EQ(r->ouImpostaNDMon, V("1,76"));
    EXPECT_EQ(r->ouImpostaND, V("1,76"));
    EXPECT_EQ(r->ouImpostaNDTotRigheMon, V("1,77"));
    EXPECT_EQ(r->ouImponibileNDMon, V("8,02"));
    EXPECT_EQ(r->osSbiancaIndetrIva, T("S"));

    // Z0 does carry tax, 40,00 on 1.000,00, so the zeros below come from the kind of code and not
    // from a missing tax.
    const scIvaApp *z = e.riepilogo.mcRiepIva.Trova(T("Z0"));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->ouImpostaMon, V("40,00"));
    for (Valuta v : { z->ouImponibileNDMon, z->ouImponibileND, z->ouImpostaNDMon, z->ouImpostaND,
             z->ouImpostaNDTotRigheMon, z->ouImpostaNDTotRighe })
        EXPECT_EQ(v, Valuta());
    ConfrontaRiepiloghi(e.riepilogo.mcRiepIva, ricostruito(e.riepilogo.mov));
}

// Code 22 stood first and 10RC second. The changed line appends IND40 at the end, then 22 loses
// its last line and is removed, which moves 10RC to the front. The checks by index depend on that
// order.
TEST_P(Riepilogo, CambioDiCodiceAggiungeAlNuovoEPoiToglieIlVecchio)
{
    EditoreProva e = editore(MovimentoAcquisti());
    e.Salva(2, T("22"), T("002"), V("100,00"));
    e.Salva(3, T("10RC"), T("002"), V("50,00"));
    e.Salva(2, T("IND40"), T("002"), V("100,00"));
    // A reference to the live collection, so it follows later changes.
    const CollezioneIva &c = e.riepilogo.mcRiepIva;
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].osIva, T("10RC"));
    EXPECT_EQ(c[1].osIva, T("IND40"));
    EXPECT_EQ(c[1].osRevCharge, T("N"));
    EXPECT_EQ(c[0].osRevCharge, T("S"));
    // The code set aside is not cleared once it has been removed.
    EXPECT_EQ(e.riepilogo.msIvaDaTogliere, T("22"));
    ConfrontaRiepiloghi(c, ricostruito(e.riepilogo.mov));
}

TEST_P(Riepilogo, CancellareLUnicaRigaDiUnCodiceLoToglie)
{
    EditoreProva e = editore(MovimentoAcquisti());
    e.Salva(2, T("ES"), T("002"), V("80,00"));
    e.Salva(3, T("22"), T("002"), V("100,00"));
    e.Salva(4, QString(), T("002"), V("5,00"));
    e.Cancella(2);
    EXPECT_EQ(e.riepilogo.mcRiepIva.Trova(T("ES")), nullptr);
    EXPECT_EQ(e.riepilogo.msIvaDaTogliere, T("ES"));

    // a line without a code takes nothing out, and the code set aside stays set
    e.Cancella(4);
    EXPECT_EQ(e.riepilogo.mcRiepIva.size(), 1u);
    EXPECT_EQ(e.riepilogo.msIvaDaTogliere, T("ES"));
    ConfrontaRiepiloghi(e.riepilogo.mcRiepIva, ricostruito(e.riepilogo.mov));
    EXPECT_TRUE(msg.Messaggi().empty());
}

TEST_P(Riepilogo, CodiceATotaliZeroConUnaRigaRestanteResta)
{
    EditoreProva e = editore(MovimentoAcquisti());
    e.Salva(2, T("22"), T("002"), V("100,00"));
    e.Salva(3, T("22"), T("002"), V("0"));
    e.Cancella(2);
    const scIvaApp *r = e.riepilogo.mcRiepIva.Trova(T("22"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ouImponibileMon, Valuta());
    EXPECT_EQ(e.riepilogo.msIvaDaTogliere, T("22"));
    ConfrontaRiepiloghi(e.riepilogo.mcRiepIva, ricostruito(e.riepilogo.mov));
}

// The second save adds its 200,00 to the record opened as ind40 instead of opening another, and
// Trova accepts yet a third spelling.
TEST_P(Riepilogo, CodiceSenzaRiguardoAlleMaiuscole)
{
    EditoreProva e = editore(MovimentoAcquisti());
    e.Salva(2, T("ind40"), T("002"), V("100,00"));
    e.Salva(3, T("IND40"), T("002"), V("200,00"));
    ASSERT_EQ(e.riepilogo.mcRiepIva.size(), 1u);
    EXPECT_EQ(e.riepilogo.mcRiepIva[0].ouImponibileMon, V("300,00"));
    EXPECT_NE(e.riepilogo.mcRiepIva.Trova(T("Ind40")), nullptr);
    ConfrontaRiepiloghi(e.riepilogo.mcRiepIva, ricostruito(e.riepilogo.mov));

    e.Cancella(3);
    e.Cancella(2);
    EXPECT_TRUE(e.riepilogo.mcRiepIva.empty());
}

TEST_P(Riepilogo, CodiceSconosciutoATabIvaFuoriDallaRicostruzione)
{
    EditoreProva e = editore(MovimentoAcquisti());
    // The next row is written directly to the table, so the editor's summary is not told of it.
    // The rebuild does read it, and must drop XX rather than return it with its 50 of taxable.
    e.Salva(2, T("22"), T("002"), V("100,00"));
    esegui(QStringLiteral("INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, Iva, ImportoMon, Importo, "
                          "ImpostaMon, Imposta) VALUES (2026, 1, 3, 3, 'XX', 50, 50, 5, 5)"));
    const CollezioneIva r = ricostruito(e.riepilogo.mov);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].osIva, T("22"));
}

// At 0,80 euro to the dollar one line gives 0,008, rounded to 0,01, so the lines add up to 0,03.
// The total converted once gives 0,024, so 0,02. The summary keeps both, and they must not be
// mixed up.
TEST_P(Riepilogo, ValutaEsteraImponibileConvertitoDelTotale)
{
    EditoreProva e = editore(MovimentoInDollari());
    for (int32_t rig = 2; rig <= 4; ++rig)
        e.Salva(rig, T("22"), T("002"), V("0,01"));
    const scIvaApp *r = e.riepilogo.mcRiepIva.Trova(T("22"));
    ASSERT_NE(r, nullptr);
    // three lines of 0,01 dollars are 0,01 euro each, but 0,03 dollars are 0,02 euro
    EXPECT_EQ(r->ouImponibileMon, V("0,03"));
    EXPECT_EQ(r->ouImponibileRighe, V("0,03"));
    EXPECT_EQ(r->ouImponibile, V("0,02"));
    ConfrontaRiepiloghi(e.riepilogo.mcRiepIva, ricostruito(e.riepilogo.mov));
}

// Ventilation gathers taxable plus tax of the lines on account 001: 100,00 + 22,00 and 10,00 +
// 2,20 make 134,20. The 1.000,00 on account 002 stays out, and so does code ES although its line
// is on 001.
TEST_P(Riepilogo, VentilazioneSoloDelleRigheSuContiDiVentilazione)
{
    EditoreProva e = editore(MovimentoAcquisti());
    e.Salva(2, T("22"), T("001"), V("100,00"));
    e.Salva(3, T("22"), T("002"), V("1.000,00"));
    e.Salva(4, T("22"), T("001"), V("10,00"));
    e.Salva(5, T("ES"), T("001"), V("500,00"));
    const CollezioneIva &c = e.riepilogo.mcRiepIva;
    EXPECT_EQ(c.Trova(T("22"))->ouImpVentilazione, V("134,20"));
    EXPECT_EQ(c.Trova(T("ES"))->ouImpVentilazione, Valuta());
    ConfrontaRiepiloghi(c, ricostruito(e.riepilogo.mov));

    // moved off the ventilation account, and back on it with another amount
    e.Salva(2, T("22"), T("002"), V("100,00"));
    EXPECT_EQ(c.Trova(T("22"))->ouImpVentilazione, V("12,20"));
    e.Salva(3, T("22"), T("001"), V("-1.000,00"));
    EXPECT_EQ(c.Trova(T("22"))->ouImpVentilazione, V("-1.207,80"));
    e.Cancella(4);
    EXPECT_EQ(c.Trova(T("22"))->ouImpVentilazione, V("-1.220,00"));
    ConfrontaRiepiloghi(c, ricostruito(e.riepilogo.mov));
}

// Two entries that do not ventilate, for different reasons: a sales register, and a purchase
// register with the PS type. Each uses its own entry, because the rows of the first pass are still
// in the table during the second.
TEST_P(Riepilogo, VenditeECausalePSNonVentilano)
{
    for (const char *registro : { "V", "A" }) {
        SCOPED_TRACE(registro);
        MovimentoIva mov = MovimentoAcquisti(registro[0] == 'V' ? 1 : 2);
        mov.osTipoReg = T(registro);
        mov.osTipoCausale = registro[0] == 'V' ? T("V") : T("PS");
        EditoreProva e = editore(mov);
        e.Salva(2, T("22"), T("001"), V("100,00"));
        e.Salva(3, T("22"), T("001"), V("100,00"));
        EXPECT_EQ(e.riepilogo.mcRiepIva.Trova(T("22"))->ouImpVentilazione, Valuta());
        // Removal has to apply the same condition as adding. Taking 122,00 away from a figure that
        // never received it would leave -122,00.
        e.Cancella(2);
        EXPECT_EQ(e.riepilogo.mcRiepIva.Trova(T("22"))->ouImpVentilazione, Valuta());
        ConfrontaRiepiloghi(e.riepilogo.mcRiepIva, ricostruito(e.riepilogo.mov));
    }
}

// The two ways differ where a line's management-currency figures are not the conversion of its
// entry-currency ones: the rebuild sums the lines' management taxable and tax, the line-by-line
// upkeep converts the entry-currency amounts it is given.
TEST_P(Riepilogo, VentilazioneInValutaEsteraSeguitaPerLeDueVie)
{
    const MovimentoIva mov = MovimentoInDollari();
    EditoreProva e = editore(mov);
    e.Salva(2, T("22"), T("001"), V("100,00"));
    // 100,00 dollars are 80,00 euro and the 22,00 of tax are 17,60, which makes 97,60.
    EXPECT_EQ(e.riepilogo.mcRiepIva.Trova(T("22"))->ouImpVentilazione, V("97,60"));
    ConfrontaRiepiloghi(e.riepilogo.mcRiepIva, ricostruito(mov));

    // the operator types the management-currency tax of the line (F2 not pressed)
    esegui(QStringLiteral("UPDATE MovPnDettApp SET Imposta = 17.65 WHERE RigReg = 2"));
    // The rebuild reads 80,00 + 17,65 from the row. The kept summary was not told of the update
    // and still holds 97,60.
    EXPECT_EQ(ricostruito(mov).Trova(T("22"))->ouImpVentilazione, V("97,65"));
    EXPECT_EQ(e.riepilogo.mcRiepIva.Trova(T("22"))->ouImpVentilazione, V("97,60"));
}

TEST_P(Riepilogo, UnaRigaInValutaSenzaCambioMostraLErrore)
{
    MovimentoIva mov = MovimentoInDollari();
    EditoreProva e = editore(mov);
    e.Salva(2, T("22"), T("002"), V("100,00"));
    // Clears the rate in the summary's copy of the entry. SommaDettIva is then called directly,
    // outside a line's unit of work, so the error reaches the sink instead of being raised.
    e.riepilogo.mov.osCambio.clear();
    e.riepilogo.SommaDettIva(
        T("22"), V("10"), V("8"), V("2,20"), V("1,76"), T("N"), T("N"), T("N"), CodiceRiga(T("22")), T("N"));
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().startsWith(QStringLiteral("Errore(5): ")))
        << msg.Ultimo().testo().toStdString();
    // the code is left as it was, not half changed
    EXPECT_EQ(e.riepilogo.mcRiepIva.Trova(T("22"))->ouImponibileMon, V("100,00"));
}

// Regression: an error while adding a new code to the summary was swallowed, and the code was
// missing from the summary, and from the VAT rows, until the grid was next refreshed.
TEST_P(Riepilogo, ErroreSulNuovoCodiceMostratoERiepilogoRicostruito)
{
    EditoreProva e = editore(MovimentoAcquisti());
    e.Salva(2, T("22"), T("002"), V("100,00"));
    esegui(QStringLiteral(
        "INSERT INTO MovPnDettApp (Anno, NumReg, RigReg, RigLiv, Iva, GruppoPartita, "
        "MastroPartita, ContoPartita, ImportoMon, Importo, ImpostaMon, Imposta, Forzatura) VALUES "
        "(2026, 1, 3, 3, 'IND40', '04', '01', '002', 50, 50, 11, 11, 'N')"));
    // the code's values as a failed look-up left them
    CodiceIvaRiga illeggibile = CodiceRiga(T("IND40"));
    // An infinite rate makes adding the new code fail, while the code's row in the reference table
    // stays good.
    illeggibile.mdAliquota = std::numeric_limits<double>::infinity();
    e.riepilogo.SommaDettIva(
        T("IND40"), V("50"), V("50"), V("11"), V("11"), T("N"), T("S"), T("N"), illeggibile, T("N"));

    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().startsWith(QStringLiteral("Errore(6): ")))
        << msg.Ultimo().testo().toStdString();
    const scIvaApp *r = e.riepilogo.mcRiepIva.Trova(T("IND40"));
    ASSERT_NE(r, nullptr);
    // The rate is 22 and not the infinity passed in, which shows that the record comes from the
    // rebuild: the tax of 11,00 is the one in the row.
    EXPECT_DOUBLE_EQ(r->odAliquota, 22);
    EXPECT_EQ(r->ouImpostaMon, V("11,00"));
    ConfrontaRiepiloghi(e.riepilogo.mcRiepIva, ricostruito(e.riepilogo.mov));
}

// Inside the unit of work of a line's save or deletion the summary shows nothing: a failure
// raises, so that the whole save or deletion is undone and reported after it.
TEST_P(Riepilogo, NellUnitaDellaRigaUnErroreSollevaSenzaMostrare)
{
    MovimentoIva mov = MovimentoInDollari();
    EditoreProva e = editore(mov);
    e.Salva(2, T("22"), T("002"), V("100,00"));
    RigaRiepilogoIva riga;
    riga.Iva = T("22");
    riga.ImportoMon = V("100,00");
    riga.ImpostaMon = V("22,00");
    riga.Forzatura = T("N");
    riga.codice = CodiceRiga(T("22"));
    // a rate gone missing makes every conversion fail
    e.riepilogo.mov.osCambio.clear();
    // The three ways a line reaches the summary: deleted, new, and changed with the same record as
    // both old and new state. Each needs a conversion and so must raise.
    EXPECT_THROW(e.riepilogo.PrimaCancellazioneRiga(riga), ErroreVb);
    EXPECT_THROW(e.riepilogo.DopoSalvataggioRiga(riga, std::nullopt), ErroreVb);
    EXPECT_THROW(e.riepilogo.DopoSalvataggioRiga(riga, riga), ErroreVb);
    // the count of the code's lines cannot be read
    e.riepilogo.mov.osCambio = mov.osCambio;
    e.riepilogo.mov.osFilePNDetApp = T("MovPnDettAppX");
    e.riepilogo.msIvaDaTogliere = T("22");
    EXPECT_THROW(e.riepilogo.DopoCancellazioneRiga(), ErroreVb);
    EXPECT_TRUE(msg.Messaggi().empty()) << msg.Testi().join(u'|').toStdString();
}

TEST_P(Riepilogo, RicostruzioneNonRiuscitaMostraLErrore)
{
    MovimentoIva mov = MovimentoAcquisti();
    mov.osFilePNDetApp = T("MovPnDettAppX");
    RiepilogoIva r(ctx, msg, mov);
    // A record left from before the rebuild. After the failure the collection must be empty, so
    // that stale figures are not taken for current ones.
    scIvaApp vecchio;
    vecchio.osIva = T("22");
    r.mcRiepIva.Aggiungi(vecchio);
    EXPECT_FALSE(r.CompClassiIva());
    EXPECT_TRUE(r.mcRiepIva.empty());
    ASSERT_EQ(msg.Messaggi().size(), 1u);
    EXPECT_TRUE(msg.Ultimo().testo().startsWith(QStringLiteral("Errore(")))
        << msg.Ultimo().testo().toStdString();
}

// Adding is not summing: a second AddIvaApp for a code raises and leaves the first record whole,
// as the 100 and the ventilation of 5 at the end confirm. The last argument but one chooses the
// collection, so the same code can stand once in each.
TEST_P(Riepilogo, AddIvaAppDiUnCodiceGiaPresenteSolleva)
{
    RiepilogoIva r(ctx, msg, MovimentoAcquisti());
    r.AddIvaApp(T("22"), V("100"), V("100"), V("22"), V("22"), T("N"), 22, T("0"), 0, false, V("5"), T("N"),
        false, T("N"));
    try {
        r.AddIvaApp(T("22"), V("1"), V("1"), V("0,22"), V("0,22"), T("N"), 22, T("0"), 0, false, Valuta(),
            T("N"), false, T("N"));
        FAIL() << "nessun errore";
    } catch (const ErroreVb &e) {
        EXPECT_EQ(e.numero, 457);
    }
    // the import registration's summary is a collection of its own
    r.AddIvaApp(T("22"), V("1"), V("1"), V("0,22"), V("0,22"), T("N"), 22, T("0"), 0, false, Valuta(), T("N"),
        true, T("N"));
    EXPECT_EQ(r.mcRiepIva.size(), 1u);
    EXPECT_EQ(r.mcRiepIvaImp.size(), 1u);
    EXPECT_EQ(r.mcRiepIva[0].ouImponibileMon, V("100"));
    EXPECT_EQ(r.mcRiepIva[0].ouImpVentilazione, V("5"));
}

// Taking amounts from a code that is not in the summary must neither create a negative record nor
// replace the code already set aside, here 22.
TEST_P(Riepilogo, DecrementoDiUnCodiceAssenteNonFaNulla)
{
    RiepilogoIva r(ctx, msg, MovimentoAcquisti());
    r.msIvaDaTogliere = T("22");
    r.DecrDettIva(T("ES"), V("1"), V("1"), V("0"), V("0"), T("S"));
    EXPECT_TRUE(r.mcRiepIva.empty());
    EXPECT_EQ(r.msIvaDaTogliere, T("22"));
    EXPECT_TRUE(msg.Messaggi().empty());
}

// A long run of saves, changes, forced ticks and deletes, from a fixed seed, in the entry's
// currency and with every amount of the same run negated (a credit note): after every step the
// summary kept line by line is the one read again from the lines, and the credit note's is the
// invoice's with every amount negated.
class SequenzaRiepilogo : public Riepilogo
{
protected:
    // Plays one random sequence on two entries in the same table. Each choice is drawn once and
    // applied to both editors, so their line numbers, codes and flags stay equal and the amounts
    // differ in sign alone. Adding, removing or moving a draw changes the whole sequence after it.
    void Esegui(const MovimentoIva &fattura, const MovimentoIva &nota)
    {
        EditoreProva f = editore(fattura);
        EditoreProva n = editore(nota);
        std::mt19937 gen(5520260);
        // Eight choices but six codes: ind40 and IND40 are the same one, and the empty string
        // stands for a line without a code. The index range below and the final count of 6 must
        // follow this list.
        const QString codici[]
            = { T("22"), T("IND40"), T("10RC"), T("ES"), T("Z0"), T("S22"), T("ind40"), QString() };
        std::uniform_int_distribution<int> codice(0, 7);
        std::uniform_int_distribution<int> azione(0, 99);
        std::uniform_int_distribution<int64_t> centesimi(-250'000, 750'000);
        int32_t prossima = 2;
        size_t piuCodici = 0, codiciPrima = 0;
        int codiciTolti = 0;
        for (int passo = 0; passo < 160; ++passo) {
            SCOPED_TRACE("passo " + std::to_string(passo));
            const int a = azione(gen);
            const std::vector<int32_t> righe = f.Righe();
            // Zero means that there is no line to act on, and sends the step to the insertion
            // branch. It cannot be a real line, as these start from 2.
            const int32_t esistente
                = righe.empty() ? 0 : righe[std::uniform_int_distribution<size_t>(0, righe.size() - 1)(gen)];
            const QString conto = azione(gen) < 40 ? T("001") : T("002");
            // The draw is in cents and the factory takes ten-thousandths, hence the 100: 123456
            // becomes 1.234,56. About one amount in twenty is turned to zero, to reach codes whose
            // totals are zero while lines remain.
            const Valuta importo = Valuta::daDecimillesimi(centesimi(gen) * 100 * (azione(gen) < 5 ? 0 : 1));
            const QString iva = codici[codice(gen)];
            // Roughly 45% of the steps add a line, 30% change one, 10% flip a flag and 15% delete.
            // Numbers of deleted lines are not used again.
            if (a < 45 || !esistente) {
                f.Salva(prossima, iva, conto, importo);
                n.Salva(prossima, iva, conto, -importo);
                ++prossima;
            } else if (a < 75) {
                // Half the changes keep the line's code, so that both the update within a code and
                // the move from one code to another are exercised.
                const bool stessoCodice = azione(gen) < 50;
                const QString nuovo = stessoCodice ? f.Riga(esistente).Iva : iva;
                f.Salva(esistente, nuovo, conto, importo);
                n.Salva(esistente, nuovo, conto, -importo);
            } else if (a < 85) {
                // The forced flag belongs to a code, so a line without one has nothing to flip.
                // Nothing has changed, so the comparisons are skipped as well.
                if (f.Riga(esistente).Iva.isEmpty())
                    continue;
                f.CambiaForzatura(esistente);
                n.CambiaForzatura(esistente);
            } else {
                f.Cancella(esistente);
                n.Cancella(esistente);
            }
            piuCodici = std::max(piuCodici, f.riepilogo.mcRiepIva.size());
            // Counts the steps that end with fewer codes than before. A move that adds one code
            // and removes another leaves the number equal and is not counted.
            codiciTolti += f.riepilogo.mcRiepIva.size() < codiciPrima ? 1 : 0;
            codiciPrima = f.riepilogo.mcRiepIva.size();
            ConfrontaRiepiloghi(f.riepilogo.mcRiepIva, ricostruito(fattura));
            ASSERT_EQ(f.riepilogo.mcRiepIva.size(), n.riepilogo.mcRiepIva.size());
            // Compared by position, so the two summaries must also hold their codes in the same
            // order. This also requires rounding that is symmetric around zero: if 2,2066 gives
            // 2,21, then -2,2066 must give -2,21.
            for (size_t i = 0; i < f.riepilogo.mcRiepIva.size(); ++i)
                ConfrontaRecord(negato(f.riepilogo.mcRiepIva[i]), n.riepilogo.mcRiepIva[i]);
            // A failed ASSERT inside the comparison helpers returns from the helper alone.
            // Stopping here keeps the report to the first step that went wrong, instead of
            // repeating the difference for the steps after it.
            if (HasFatalFailure() || HasNonfatalFailure())
                return;
        }
        // One rebuild is enough for the credit note, as each step has already compared its summary
        // with the invoice's.
        ConfrontaRiepiloghi(n.riepilogo.mcRiepIva, ricostruito(nota));
        EXPECT_TRUE(msg.Messaggi().empty());
        // the run went through every code and took codes out again
        EXPECT_EQ(piuCodici, 6u);
        EXPECT_GT(codiciTolti, 0);
    }
};

TEST_P(SequenzaRiepilogo, InMonetaDiGestione)
{
    Esegui(MovimentoAcquisti(1), MovimentoAcquisti(2));
}

// The same sequence with a conversion on every amount, which adds a second rounding that must
// mirror for negative amounts too.
TEST_P(SequenzaRiepilogo, InDollari)
{
    Esegui(MovimentoInDollari(1), MovimentoInDollari(2));
}

// Parameterised tests run only for suites instantiated by name. The derived fixture is a suite of
// its own and does not inherit the instantiation of Riepilogo, so it needs the second line.
INSTANTIATE_TEST_SUITE_P(Motori, Riepilogo, PN_MOTORI_DB);
INSTANTIATE_TEST_SUITE_P(Motori, SequenzaRiepilogo, PN_MOTORI_DB);

} // namespace
