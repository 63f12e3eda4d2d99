#pragma once

// Invoice lines written into the working lines as the editor leaves them after a save: the tax
// fields worked out from the taxable amount by the line arithmetic, or given as they stand.

#include "iva/CalcoloIva.h"
#include "iva/DatiIva.h"

#include "contesto/Contesto.h"
#include "platform/util/Utilita.h"

#include <QString>
#include <functional>
#include <optional>

namespace pn::test {

// One line as it stands in the working lines table.
struct RigaLavoroIva
{
    int32_t rig = 0;
    QString iva; // empty: no VAT code
    QString conto = QStringLiteral("002"); // 04.01.<conto>
    CampiRigaIva campi;
};

// The line with its tax fields worked out from `imponibile` as the editor does.
inline RigaLavoroIva RigaCalcolata(const Contesto &ctx, const MovimentoIva &mov, int32_t rig,
    const QString &iva, Valuta imponibile, const QString &conto = QStringLiteral("002"))
{
    RigaLavoroIva r;
    r.rig = rig;
    r.iva = iva;
    r.conto = conto;
    r.campi.ImportoMon = imponibile;
    r.campi.Forzatura = QStringLiteral("N");
    CalcImposta(ctx, mov, iva.isEmpty() ? CodiceIvaRiga {} : CodiceRiga(iva), r.campi, true);
    CalcImpMonCor(ctx, mov, r.campi);
    return r;
}

inline void ScriviRigaLavoroIva(
    const std::function<void(const QString &)> &esegui, const MovimentoIva &mov, const RigaLavoroIva &r)
{
    const Utilita &u = ggUtil();
    const auto imp
        = [](const std::optional<Valuta> &v) { return v ? v->testoSql() : QStringLiteral("NULL"); };
    esegui(
        QStringLiteral("INSERT INTO %1 (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                       "MastroPartita, ContoPartita, Iva, ImportoMon, Importo, ImpostaMon, Imposta, "
                       "ImpostaIndetrMon, ImpostaIndetr, Forzatura) VALUES (%2, %3, %4, %4, '1', '04', '01', "
                       "%5, %6, %7, %8, %9, %10, %11, %12, %13)")
            .arg(mov.osFilePNDetApp)
            .arg(mov.anno)
            .arg(mov.numReg)
            .arg(r.rig)
            .arg(u.FormatSql(r.conto, tiposql::Testo),
                r.iva.isEmpty() ? QStringLiteral("NULL") : u.FormatSql(r.iva, tiposql::Testo),
                r.campi.ImportoMon.testoSql(), r.campi.Importo.testoSql(), imp(r.campi.ImpostaMon),
                imp(r.campi.Imposta), imp(r.campi.ImpostaIndetrMon), imp(r.campi.ImpostaIndetr),
                u.FormatSql(r.campi.Forzatura, tiposql::Testo)));
}

// Line 1, the supplier's, as the header writes it.
inline void ScriviRigaFornitore(const std::function<void(const QString &)> &esegui, const MovimentoIva &mov)
{
    esegui(
        QStringLiteral("INSERT INTO %1 (Anno, NumReg, RigReg, RigLiv, TipoPartita, GruppoPartita, "
                       "MastroPartita, ContoPartita, ImportoMon, Importo, Forzatura) VALUES (%2, %3, 1, 1, "
                       "'2', '02', '01', '201', 0, 0, 'N')")
            .arg(mov.osFilePNDetApp)
            .arg(mov.anno)
            .arg(mov.numReg));
}

} // namespace pn::test
