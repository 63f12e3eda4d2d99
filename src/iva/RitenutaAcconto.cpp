/*
 * Works out the withholding tax of an invoice and keeps it as one line among the invoice's own
 * working lines. CreaRitAccRiga reads the base, then replaces the line of an earlier attempt in
 * one transaction. The functions for base, amounts and company account also serve the separate
 * withholding registration.
 */
#include "iva/RitenutaAcconto.h"

#include "contesto/Contesto.h"
#include "contesto/Messaggi.h"
#include "platform/db/DbConn.h"
#include "platform/db/Transazioni.h"
#include "platform/host/MenuClient.h"
#include "platform/util/Decimale.h"
#include "platform/util/Utilita.h"

namespace pn {

Valuta ImponRitAcc(const Contesto &ctx, const RitenutaFattura &f)
{
    // Without the column the query below would fail, so the total stands in for it.
    if (!f.mbColSoggRitAcc)
        return f.totImponibileMon;
    const Utilita &u = ggUtil();
    Lettura l = ctx.Db().Leggi(ctx.gsConnessione,
        QStringLiteral("SELECT ImportoMon FROM %1 WHERE Anno = ? AND NumReg = ? AND Iva IS NOT NULL AND "
                       "UPPER(SoggRitAcc) = 'S'")
            .arg(f.mov.osFilePNDetApp),
        { f.mov.anno, f.mov.numReg });
    Valuta base;
    while (l.next())
        base += u.CValuta(l.value(0));
    return base;
}

ImportiRitenuta ImportoRitenuta(const Contesto &ctx, const RitenutaFattura &f, Valuta base)
{
    // base × percentage / 100 rounded once, on the exact product, to the entry currency's decimals
    ImportiRitenuta r;
    // A base of 1234.56 at 20 % gives 24691.2 / 100 = 246.912, hence 246.91 with two decimals.
    r.mon = Valuta::daDecimale(ArrotondaRapporto(base.decimale() * Decimale::daDouble(f.odPercRitAcc),
        Decimale::daIntero(100), ModoArrotonda::Vicino, Decimale::daIntero(1), -f.mov.oiNumDecMon));
    // Converted from the rounded amount, so both figures written describe the same withholding.
    r.gest = CalcValCambio(ctx, f.mov, r.mon);
    return r;
}

ContoRiga ContoRitenutaDitta(const Contesto &ctx, const QString &osTipoReg)
{
    const bool vendite = osTipoReg.compare(QLatin1String("V"), Qt::CaseInsensitive) == 0;
    // Register "V" reads CauCon.GruppoRitAccVen and its siblings, others CauCon.GruppoRitAcc. A
    // missing parameter gives an empty part, which completo() detects.
    const QString suffisso = vendite ? QStringLiteral("RitAccVen") : QStringLiteral("RitAcc");
    const auto parte = [&](const char *nome) {
        return ctx.Host()
            .LeggiParMenu(QStringLiteral("CauCon.") + QLatin1String(nome) + suffisso, QString())
            .toString();
    };
    return { QStringLiteral("1"), parte("Gruppo"), parte("Mastro"), parte("Conto") };
}

bool CreaRitAccRiga(
    const Contesto &ctx, SinkMessaggi &msg, const RitenutaFattura &f, RigheAutomatiche &scritte)
{
    Valuta base;
    try {
        base = ImponRitAcc(ctx, f);
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
    const ContoRiga conto = ContoRitenutaDitta(ctx, f.mov.osTipoReg);
    try {
        Transazione t(ctx.Db(), ctx.gsConnessione);
        // Works on a copy because the removal empties its list: after a rollback `scritte` must
        // still name the line that is back in the table.
        RigheAutomatiche vecchie = scritte;
        TogliRigheAutomatiche(ctx, f.mov, vecchie);
        RigheAutomatiche nuove;
        // With no base or no complete account the old line is still removed and none replaces it.
        if (base != Valuta() && conto.completo()) {
            const ImportiRitenuta importi = ImportoRitenuta(ctx, f, base);
            nuove.append(
                { ScriviRigaAutomatica(ctx, f.mov, f.rif, conto, f.osSegnoPrinc, importi.mon, importi.gest),
                    conto });
        }
        t.conferma();
        // Updated only after the confirmation, so the list never names a line that was undone.
        scritte = nuove;
        if (base != Valuta() && !conto.completo())
            MostraMessaggio(msg,
                QStringLiteral("Manca in tabella generale il conto per ritenuta d'acconto\r\n"
                               "Impossibile creare la riga automatica di ritenuta d'acconto"));
        return true;
    } catch (const ErroreVb &e) {
        MostraErrore(msg, e);
        return false;
    }
}

} // namespace pn
