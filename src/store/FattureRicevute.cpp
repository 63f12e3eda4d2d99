/*
 * Decides from a semicolon-separated setting whether the current operator may see the received
 * invoices waiting to be posted, and if so has the host open them. Separately, it resets an
 * invoice's posted mark once no other entry refers to it. The setting's form decides which
 * identity is asked of the host, and the same matching rule then serves logins, groups and
 * workstations.
 */
#include "store/FattureRicevute.h"

#include "contesto/Contesto.h"
#include "contesto/ParametriHost.h"
#include "platform/db/DbConn.h"
#include "platform/host/MenuClient.h"
#include "platform/util/UgualeTesto.h"
#include "platform/util/Utilita.h"
#include "store/Archivi.h"

#include <QStringList>
#include <optional>

namespace pn {

namespace {

QString lungo(int64_t v)
{
    return ggUtil().FormatSql(QVariant::fromValue(v), tiposql::Lungo);
}

// A whole number as a box holds it; nothing for a blank or a text that is no number.
std::optional<int64_t> numeroDaTesto(const QString &t)
{
    bool ok = false;
    const int64_t n = t.trimmed().toLongLong(&ok);
    return ok ? std::optional<int64_t>(n) : std::nullopt;
}

// Whether the ";" list names the item as a whole.
bool nomina(const QString &lista, const QString &voce)
{
    const QString cercata = voce.trimmed();
    // Without this test an empty name would match the empty item in a list such as "A;;B".
    if (cercata.isEmpty())
        return false;
    for (const QString &v : lista.split(u';'))
        if (v.trimmed().compare(cercata, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool VerFattPassPN(
    const QString &psLista, const QString &psLogin, const QString &psGruppo, const QString &psTerminale)
{
    const QString lista = psLista.trimmed();
    if (UgualeTesto(lista, "Tutti"))
        return true;
    if (lista.isEmpty())
        return false;
    // The prefix stands once, before the whole list: "T-PC1;PC2" is searched as "PC1;PC2". Such a
    // list is decided by the workstation alone; logins and groups are not looked at.
    if (lista.startsWith(QLatin1String("T-"), Qt::CaseInsensitive))
        return nomina(lista.mid(2), psTerminale);
    if (nomina(lista, psLogin))
        return true;
    // The group is tested here because, once "G^" is put before it, an empty one would no longer
    // look empty to nomina.
    return !psGruppo.trimmed().isEmpty() && nomina(lista, QStringLiteral("G^") + psGruppo.trimmed());
}

bool ContrFattPass(Contesto &ctx)
{
    MenuClient &host = ctx.Host();
    const QString lista
        = LeggiPersonal(ctx, QStringLiteral("Menu"), QStringLiteral("VerFattPassPN"), QString());
    // This must be the same prefix test as in VerFattPassPN, since it chooses which names are
    // fetched. The others stay empty and match nothing.
    const bool perPostazione = lista.trimmed().startsWith(QLatin1String("T-"), Qt::CaseInsensitive);
    const QString login = perPostazione ? QString() : host.LeggiParMenu(QStringLiteral("Login")).toString();
    const QString gruppo = perPostazione ? QString() : host.LeggiParMenu(QStringLiteral("Gruppo")).toString();
    const QString terminale = perPostazione ? host.NomeTerminale() : QString();
    if (!VerFattPassPN(lista, login, gruppo, terminale))
        return false;
    // The two keys are set before the command is launched, and only for an admitted operator; a
    // refusal leaves the context as it was.
    ctx.gsLanciaKeyPrim = QStringLiteral("FatEl");
    ctx.gsLanciaKeySec = QStringLiteral("Appo");
    host.LanciaComando(QStringLiteral("Tutti"), QStringLiteral("FEAttesa") + u'-' + QStringLiteral("PN"));
    return true;
}

void DecontFatPas(const Contesto &ctx, const QString &psArchivio, int16_t piAnno, int32_t plNumReg,
    const QString &psXmlAnno, const QString &psXmlNumRif)
{
    const std::optional<int64_t> anno = numeroDaTesto(psXmlAnno);
    const std::optional<int64_t> rif = numeroDaTesto(psXmlNumRif);
    if (!anno || !rif)
        return;
    DbConn &conn = ctx.Db();
    // The reference number is a 32-bit number: written as a 16-bit one it would not fit above 32767.
    const QString chiave
        = QStringLiteral(" WHERE XmlAnno = %1 AND XmlNumRif = %2").arg(lungo(*anno), lungo(*rif));
    // With an archive letter that has no descriptor nothing is excluded below, so the entry
    // itself, if still stored, counts as a reference.
    const DescrittoreArchivio *proprio = ArchivioDi(psArchivio.trimmed());
    // The first reference found ends the search and leaves the mark alone. The exclusion applies
    // only to the entry's own header table, because year 2024 number 15 in another archive is a
    // different entry and still counts.
    for (const DescrittoreArchivio &a : Archivi()) {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + a.testata + chiave;
        // The entry being deleted is still there: it is no other reference.
        if (proprio && proprio->testata == a.testata)
            sql += QStringLiteral(" AND NOT (Anno = %1 AND NumReg = %2)").arg(lungo(piAnno), lungo(plNumReg));
        Lettura q = conn.Leggi(ctx.gsConnessione, sql);
        if (q.next() && !q.isNull(0) && q.value(0).toLongLong() > 0)
            return;
    }
    conn.Scrivi(ctx.gsConnessione, QStringLiteral("UPDATE FatXmlTest SET Contabilizzato = 'N'") + chiave);
}

} // namespace pn
