#include "suite/DittaDemo.h"

#include "platform/db/DbConn.h"
#include "platform/db/Schema.h"
#include "platform/db/Transazioni.h"
#include "platform/util/ErroreVb.h"
#include "platform/util/Utilita.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>

namespace pn {

namespace {

using Riga = QVariantList;

// One INSERT per row, every value through the typed formatter.
void Inserisci(DbConn &conn, const QString &chiave, const QString &tabella, const QStringList &colonne,
    const QList<Riga> &righe)
{
    for (const Riga &r : righe) {
        QStringList valori;
        for (const QVariant &v : r) {
            int16_t tipo = tiposql::Testo;
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::Short:
                tipo = tiposql::Lungo;
                break;
            case QMetaType::Double:
                tipo = tiposql::Doppio;
                break;
            case QMetaType::QDate:
                tipo = tiposql::Data;
                break;
            default:
                break;
            }
            valori << ggUtil().FormatSql(v, tipo);
        }
        conn.EseguiSql(chiave,
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(tabella, colonne.join(u", "), valori.join(u", ")));
    }
}

QStringList Colonne(const char *elenco)
{
    return QString::fromLatin1(elenco).split(u',', Qt::SkipEmptyParts);
}

QString S(const char *t)
{
    return QString::fromUtf8(t);
}

void PianoDeiConti(DbConn &conn, const QString &k)
{
    // Kind: "1" general ledger, "2" supplier, "3" customer.
    Inserisci(conn, k, QStringLiteral("PianoConti"),
        Colonne("Gruppo,Mastro,Conto,Descrizione,Tipo,Pagamento,PartIva,Moneta"),
        {
            { S("01"), S("01"), S("001"), S("Cassa contanti"), S("1"), QVariant(), QVariant(), S("Euro") },
            { S("01"), S("02"), S("001"), S("Banca Intesa c/c 1234"), S("1"), QVariant(), QVariant(),
                S("Euro") },
            { S("01"), S("02"), S("002"), S("Banca UniCredit c/c 5678"), S("1"), QVariant(), QVariant(),
                S("Euro") },
            { S("01"), S("03"), S("001"), S("Crediti verso clienti"), S("1"), QVariant(), QVariant(),
                S("Euro") },
            { S("01"), S("04"), S("001"), S("Erario c/IVA acquisti"), S("1"), QVariant(), QVariant(),
                S("Euro") },
            { S("02"), S("01"), S("001"), S("Debiti verso fornitori"), S("1"), QVariant(), QVariant(),
                S("Euro") },
            { S("02"), S("02"), S("001"), S("Erario c/IVA vendite"), S("1"), QVariant(), QVariant(),
                S("Euro") },
            { S("02"), S("02"), S("002"), S("Erario c/liquidazione IVA"), S("1"), QVariant(), QVariant(),
                S("Euro") },
            { S("02"), S("03"), S("001"), S("Erario c/ritenute da versare"), S("1"), QVariant(), QVariant(),
                S("Euro") },
            { S("03"), S("01"), S("001"), S("Capitale sociale"), S("1"), QVariant(), QVariant(), S("Euro") },
            { S("04"), S("01"), S("001"), S("Merci c/acquisti"), S("1"), QVariant(), QVariant(), S("Euro") },
            { S("04"), S("02"), S("001"), S("Consulenze professionali"), S("1"), QVariant(), QVariant(),
                S("Euro") },
            { S("04"), S("02"), S("002"), S("Spese telefoniche"), S("1"), QVariant(), QVariant(), S("Euro") },
            { S("04"), S("03"), S("001"), S("Spese e commissioni bancarie"), S("1"), QVariant(), QVariant(),
                S("Euro") },
            { S("05"), S("01"), S("001"), S("Merci c/vendite"), S("1"), QVariant(), QVariant(), S("Euro") },
            { S("05"), S("01"), S("002"), S("Prestazioni di servizi"), S("1"), QVariant(), QVariant(),
                S("Euro") },
            { S("05"), S("02"), S("001"), S("Interessi attivi bancari"), S("1"), QVariant(), QVariant(),
                S("Euro") },
            // customers
            { S("01"), S("03"), S("101"), S("Bianchi Arredamenti S.r.l."), S("3"), S("RB60"),
                S("01234560157"), S("Euro") },
            { S("01"), S("03"), S("102"), S("Verdi Costruzioni S.p.A."), S("3"), S("BB30"), S("02345670965"),
                S("Euro") },
            { S("01"), S("03"), S("103"), S("Ferrari Mario"), S("3"), S("RD"), QVariant(), S("Euro") },
            { S("01"), S("03"), S("104"), S("Müller GmbH"), S("3"), S("BB30"), S("DE123456789"), S("Euro") },
            // suppliers
            { S("02"), S("01"), S("201"), S("Esposito Forniture S.r.l."), S("2"), S("BB60"), S("03456780638"),
                S("Euro") },
            { S("02"), S("01"), S("202"), S("Telecom Italia S.p.A."), S("2"), S("RD"), S("00488410010"),
                S("Euro") },
            { S("02"), S("01"), S("203"), S("Studio Romano Commercialisti"), S("2"), S("BB30"),
                S("04567890152"), S("Euro") },
            { S("02"), S("01"), S("204"), S("Dupont SARL"), S("2"), S("BB60"), S("FR12345678901"),
                S("Euro") },
            { S("02"), S("01"), S("205"), S("Acme Corporation"), S("2"), S("BB60"), QVariant(), S("USD") },
        });
}

void Causali(DbConn &conn, const QString &k)
{
    Inserisci(conn, k, QStringLiteral("Causali"),
        Colonne("Causale,Descrizione,TipoCausale,TipoReg,SegnoPrinc,IvaGruppo,IvaMastro,IvaConto,IntraCee,"
                "RevCharge,"
                "NotaVar,PagInc,ObbDocumento,ObbProtocollo,ImportNoCee"),
        {
            { S("FV"), S("Fattura di vendita"), S("V"), S("V"), S("D"), S("02"), S("02"), S("001"), S("N"),
                S("N"), S("N"), S("N"), S("S"), S("S"), S("N") },
            { S("NCV"), S("Nota di credito a cliente"), S("V"), S("V"), S("A"), S("02"), S("02"), S("001"),
                S("N"), S("N"), S("S"), S("N"), S("S"), S("S"), S("N") },
            { S("FA"), S("Fattura di acquisto"), S("A"), S("A"), S("A"), S("01"), S("04"), S("001"), S("N"),
                S("N"), S("N"), S("N"), S("S"), S("S"), S("N") },
            { S("NCA"), S("Nota di credito da fornitore"), S("A"), S("A"), S("D"), S("01"), S("04"), S("001"),
                S("N"), S("N"), S("S"), S("N"), S("S"), S("S"), S("N") },
            { S("FAI"), S("Fattura di acquisto intracomunitaria"), S("A"), S("A"), S("A"), S("01"), S("04"),
                S("001"), S("S"), S("N"), S("N"), S("N"), S("S"), S("S"), S("N") },
            { S("FARC"), S("Fattura di acquisto in reverse charge"), S("A"), S("A"), S("A"), S("01"), S("04"),
                S("001"), S("N"), S("S"), S("N"), S("N"), S("S"), S("S"), S("N") },
            { S("RIC"), S("Corrispettivi"), S("V"), S("C"), S("D"), S("02"), S("02"), S("001"), S("N"),
                S("N"), S("N"), S("N"), S("N"), S("N"), S("N") },
            { S("INC"), S("Incasso da cliente"), S("G"), QVariant(), S("A"), QVariant(), QVariant(),
                QVariant(), S("N"), S("N"), S("N"), S("I"), S("N"), S("N"), S("N") },
            { S("PAG"), S("Pagamento a fornitore"), S("G"), QVariant(), S("D"), QVariant(), QVariant(),
                QVariant(), S("N"), S("N"), S("N"), S("P"), S("N"), S("N"), S("N") },
            { S("GIR"), S("Giroconto"), S("G"), QVariant(), S("D"), QVariant(), QVariant(), QVariant(),
                S("N"), S("N"), S("N"), S("N"), S("N"), S("N"), S("N") },
            { S("SPB"), S("Spese bancarie"), S("G"), QVariant(), S("D"), QVariant(), QVariant(), QVariant(),
                S("N"), S("N"), S("N"), S("N"), S("N"), S("N"), S("N") },
        });
}

void CodiciIva(DbConn &conn, const QString &k)
{
    Inserisci(conn, k, QStringLiteral("TabIva"),
        Colonne("Iva,Descrizione,DescrizioneBreve,TipoIva,Aliquota,PercNonDetr,RevCharge"),
        {
            { S("22"), S("Aliquota ordinaria 22%"), S("IVA 22%"), S("I"), 22.0, 0.0, S("N") },
            { S("10"), S("Aliquota ridotta 10%"), S("IVA 10%"), S("I"), 10.0, 0.0, S("N") },
            { S("5"), S("Aliquota ridotta 5%"), S("IVA 5%"), S("I"), 5.0, 0.0, S("N") },
            { S("4"), S("Aliquota minima 4%"), S("IVA 4%"), S("I"), 4.0, 0.0, S("N") },
            { S("E10"), S("Esente art. 10 DPR 633/72"), S("Esente art.10"), S("E"), 0.0, 0.0, S("N") },
            { S("N8"), S("Non imponibile art. 8 DPR 633/72"), S("N.I. art.8"), S("N"), 0.0, 0.0, S("N") },
            { S("N41"), S("Non imponibile art. 41 DL 331/93"), S("N.I. art.41"), S("N"), 0.0, 0.0, S("N") },
            { S("FC"), S("Fuori campo IVA art. 15"), S("F.C. art.15"), S("F"), 0.0, 0.0, S("N") },
            { S("RC22"), S("Reverse charge art. 17 c.6 al 22%"), S("R.C. 22%"), S("I"), 22.0, 0.0, S("S") },
            { S("22I"), S("22% indetraibile al 40% (auto)"), S("IVA 22% ind.40"), S("I"), 22.0, 40.0,
                S("N") },
        });
}

void Pagamenti(DbConn &conn, const QString &k)
{
    // Decorrenza: "F" end of the document's month, "D" a fixed day, empty the document date.
    // Periodicita: "M" NumGGMM months, "G" NumGGMM days, "T" each instalment's Periodo in months.
    // TrattamIva: "U" the VAT is the first instalment of its own, empty shared out.
    Inserisci(conn, k, QStringLiteral("Pagamenti"),
        Colonne(
            "Pagamento,Descrizione,Decorrenza,GiornoFisso,NumScad,Periodicita,NumGGMM,TrattamIva,Periodo1,"
            "Percentuale1,Periodo2,Percentuale2,PagTipo,ScadValuta"),
        {
            { S("RD"), S("Rimessa diretta"), QVariant(), 0, 0, S("G"), 0, QVariant(), QVariant(), QVariant(),
                QVariant(), QVariant(), S("RD"), S("N") },
            { S("BB30"), S("Bonifico 30 gg d.f."), QVariant(), 0, 1, S("G"), 30, QVariant(), QVariant(),
                QVariant(), QVariant(), QVariant(), S("BB"), S("N") },
            { S("BB60"), S("Bonifico 60 gg f.m."), S("F"), 0, 1, S("M"), 2, QVariant(), QVariant(),
                QVariant(), QVariant(), QVariant(), S("BB"), S("N") },
            { S("RB60"), S("Ri.Ba. 30/60 gg f.m."), S("F"), 0, 2, S("M"), 1, QVariant(), QVariant(),
                QVariant(), QVariant(), QVariant(), S("RB"), S("N") },
            { S("RB3IVA"), S("Ri.Ba. IVA a 30 gg f.m., imponibile a 60/90 gg f.m."), S("F"), 0, 3, S("M"), 1,
                S("U"), QVariant(), QVariant(), QVariant(), QVariant(), S("RB"), S("N") },
            { S("BB4060"), S("Bonifico 40% a 30 gg, saldo a 60 gg f.m."), S("F"), 0, 2, S("T"), 0, QVariant(),
                1, 40.0, 1, 0.0, S("BB"), S("N") },
            { S("BB10"), S("Bonifico al giorno 10, a 30 gg"), S("D"), 10, 1, S("M"), 1, QVariant(),
                QVariant(), QVariant(), QVariant(), QVariant(), S("BB"), S("N") },
        });
    Inserisci(conn, k, QStringLiteral("PagTipi"), Colonne("PagTipo,Descrizione,RegIncAut"),
        { { S("RD"), S("Rimessa diretta"), S("N") }, { S("BB"), S("Bonifico bancario"), S("N") },
            { S("RB"), S("Ricevuta bancaria"), S("N") } });
    // A customer who takes no due dates in August: they move to the 10th of September.
    conn.EseguiSql(k,
        QStringLiteral(
            "UPDATE PianoConti SET MeseNoEf1 = 8, GioMesSucc1 = 10 WHERE Gruppo = '01' AND Mastro = '03' "
            "AND Conto = '101'"));
}

void Riferimenti(DbConn &conn, const QString &k)
{
    Inserisci(conn, k, QStringLiteral("Monete"),
        Colonne("Moneta,Descrizione,NumDec,NumDecGest,Operatore,Cee"),
        { { S("Euro"), S("Euro"), 2, 4, S("*"), S("S") },
            { S("L."), S("Lira italiana"), 0, 0, S("/"), S("S") },
            { S("USD"), S("Dollaro USA"), 2, 4, S("/"), S("N") } });
    // The exchange rates the header proposes at the entry's date: the company's own currency
    // at par.
    Inserisci(conn, k, QStringLiteral("Cambi"), Colonne("Moneta,Data,Cambio"),
        { { S("Euro"), QDate(1999, 1, 1), 1.0 } });
    // The current fiscal year, the calendar year the host names, and the one before.
    const int annoCorr = QDate::currentDate().year();
    Inserisci(conn, k, QStringLiteral("TabEseCoge"), Colonne("Anno,TipoContabilita"),
        { { annoCorr - 1, S("O") }, { annoCorr, S("O") } });
    Inserisci(conn, k, QStringLiteral("DitAttivita"), Colonne("DitAttivita"), { { S("01") }, { S("02") } });
    QList<Riga> libri;
    QList<Riga> riepiloghi;
    for (int anno : { annoCorr - 1, annoCorr }) {
        // Beside the books without prefix (".", as the journal names them): the second
        // activity's sales register "B" and the margin-scheme purchases register "M", the codes
        // the host lists in "Ditta.EleRegIvaVen" and "Ditta.EleRegIvaAcq".
        libri << Riga { anno, S("V"), S("."), 0, S("01"), S("N") }
              << Riga { anno, S("V"), S("B"), 0, S("02"), S("N") }
              << Riga { anno, S("A"), S("."), 0, S("01"), S("N") }
              << Riga { anno, S("A"), S("M"), 0, S("01"), S("S") }
              << Riga { anno, S("C"), S("."), 0, S("02"), S("N") };
        for (const char *attivita : { "01", "02" })
            riepiloghi << Riga { anno, S(attivita), 0, S("T"), S("N") };
    }
    Inserisci(conn, k, QStringLiteral("LibriIva"), Colonne("Anno,TipoReg,Pref,NumDoc,Attivita,RegimeMargine"),
        libri);
    Inserisci(conn, k, QStringLiteral("IvaRiep"), Colonne("Anno,DitAttivita,UltPerElab,TipoLiq,Plafond"),
        riepiloghi);
    Inserisci(conn, k, QStringLiteral("CentriDiCosto"), Colonne("CentroDiCosto,Descrizione"),
        { { S("AMM"), S("Amministrazione") }, { S("COM"), S("Commerciale") } });
}

// A few posted general entries of the current year, with their lines and the progressives they
// moved, so that the journal shows real headers from the start.
void Registrazioni(DbConn &conn, const QString &k)
{
    const int anno = QDate::currentDate().year();
    struct RigaConto
    {
        const char *gruppo, *mastro, *conto, *dareAvere;
        double importo;
    };
    struct Movimento
    {
        int numReg, giorno;
        const char *causale, *descrizione, *descrLib;
        QList<RigaConto> righe;
    };
    const QList<Movimento> movimenti {
        { 1, 10, "SPB", "Spese bancarie", "Commissioni tenuta conto gennaio",
            { { "04", "03", "001", "D", 12.50 }, { "01", "02", "001", "A", 12.50 } } },
        { 2, 20, "GIR", "Giroconto", "Versamento contanti in banca",
            { { "01", "02", "001", "D", 1000.00 }, { "01", "01", "001", "A", 1000.00 } } },
        { 3, 31, "SPB", "Spese bancarie", "Commissioni bonifici gennaio",
            { { "04", "03", "001", "D", 8.00 }, { "01", "02", "002", "A", 8.00 } } },
    };
    QMap<QString, std::pair<double, double>> progressivi; // account: debit, credit
    for (const Movimento &m : movimenti) {
        const QDate data(anno, 1, m.giorno);
        Inserisci(conn, k, QStringLiteral("MovPnTes"),
            Colonne("Anno,NumReg,DataReg,Causale,DescrCausale,InValuta,DescrLib,Moneta,Cambio,RifAnniPrec,"
                    "BlackList,OperazRilev,IvaPerCassa"),
            { { anno, m.numReg, data, S(m.causale), S(m.descrizione), S("N"), S(m.descrLib), S("Euro"), 1.0,
                S("N"), S("N"), S("N"), S("N") } });
        int rigReg = 0;
        for (const RigaConto &r : m.righe) {
            ++rigReg;
            Inserisci(conn, k, QStringLiteral("MovPnDett"),
                Colonne("Anno,NumReg,RigReg,RigLiv,TipoPartita,GruppoPartita,MastroPartita,ContoPartita,"
                        "DareAvere,ImportoMon,Importo,Cambio,DescrAgg"),
                { { anno, m.numReg, rigReg, 0, S("1"), S(r.gruppo), S(r.mastro), S(r.conto), S(r.dareAvere),
                    r.importo, r.importo, 1.0, S(m.descrLib) } });
            auto &p = progressivi[QStringLiteral("%1|%2|%3").arg(S(r.gruppo), S(r.mastro), S(r.conto))];
            (QLatin1String(r.dareAvere) == QLatin1String("D") ? p.first : p.second) += r.importo;
        }
    }
    for (auto it = progressivi.cbegin(); it != progressivi.cend(); ++it) {
        const QStringList conto = it.key().split(u'|');
        Inserisci(conn, k, QStringLiteral("PdcProg"),
            Colonne("Anno,PartTipo,CoPartGruppo,CoPartMastro,CoPartConto,SaldoIniziale,ProgrDare,ProgrAvere"),
            { { anno, S("1"), conto.at(0), conto.at(1), conto.at(2), 0.0, it.value().first,
                it.value().second } });
    }
}

// What collections, payments and general entries of the demo's year need: invoices that write
// their due dates from the counterpart's payment terms, collection and payment causals that pay
// them, and the causals and accounts of salaries, withholdings, depreciation and write-offs.
void DatiTesoreria(DbConn &conn, const QString &k)
{
    conn.EseguiSql(
        k, QStringLiteral("UPDATE Causali SET ObbCondPag = 'S' WHERE Causale IN ('FA', 'FV', 'FAP')"));
    conn.EseguiSql(k, QStringLiteral("UPDATE Causali SET PagInc = 'S' WHERE Causale IN ('INC', 'PAG')"));
    Inserisci(conn, k, QStringLiteral("Causali"),
        Colonne("Causale,Descrizione,TipoCausale,SegnoPrinc,IntraCee,RevCharge,NotaVar,PagInc,ObbDocumento,"
                "ObbProtocollo,ImportNoCee"),
        {
            { S("STI"), S("Stipendi"), S("G"), S("D"), S("N"), S("N"), S("N"), S("N"), S("N"), S("N"),
                S("N") },
            { S("F24"), S("Versamento ritenute"), S("G"), S("D"), S("N"), S("N"), S("N"), S("N"), S("N"),
                S("N"), S("N") },
            { S("AMM"), S("Ammortamenti"), S("G"), S("D"), S("N"), S("N"), S("N"), S("N"), S("N"), S("N"),
                S("N") },
        });
    Inserisci(conn, k, QStringLiteral("PianoConti"), Colonne("Gruppo,Mastro,Conto,Descrizione,Tipo,Moneta"),
        {
            { S("01"), S("05"), S("001"), S("Attrezzature"), S("1"), S("Euro") },
            { S("02"), S("04"), S("001"), S("Debiti verso dipendenti"), S("1"), S("Euro") },
            { S("02"), S("05"), S("001"), S("Fondo ammortamento attrezzature"), S("1"), S("Euro") },
            { S("04"), S("03"), S("002"), S("Abbuoni e arrotondamenti passivi"), S("1"), S("Euro") },
            { S("04"), S("04"), S("001"), S("Salari e stipendi"), S("1"), S("Euro") },
            { S("04"), S("05"), S("001"), S("Ammortamento attrezzature"), S("1"), S("Euro") },
        });
}

// What the year's invoices need beyond the base tables: the car expenses with their partly
// non-deductible VAT and the garage that sends them, a public body that pays under split payment
// with its causal, the professional subject to withholding with the causal of the purchase that
// registers it and the causal of the withholding itself.
void DatiFatture(DbConn &conn, const QString &k)
{
    Inserisci(conn, k, QStringLiteral("PianoConti"),
        Colonne("Gruppo,Mastro,Conto,Descrizione,Tipo,Pagamento,PartIva,Moneta"),
        {
            { S("04"), S("02"), S("003"), S("Spese autovetture"), S("1"), QVariant(), QVariant(), S("Euro") },
            { S("01"), S("03"), S("105"), S("Comune di Monza"), S("3"), S("BB30"), S("80012345678"),
                S("Euro") },
            { S("02"), S("01"), S("206"), S("Autofficina Colombo S.n.c."), S("2"), S("RD"), S("05678901234"),
                S("Euro") },
        });
    // The kinds of the VAT codes as the program reads them, digits: "0" taxable, "1" taxable with a
    // non-deductible share, "2" exempt, "3" not taxable, "4" out of scope.
    for (const auto &[tipo, codici] :
        { std::pair { "0", "'22', '10', '5', '4', 'RC22'" }, std::pair { "1", "'22I'" },
            std::pair { "2", "'E10'" }, std::pair { "3", "'N8', 'N41'" }, std::pair { "4", "'FC'" } })
        conn.EseguiSql(k,
            QStringLiteral("UPDATE TabIva SET TipoIva = '%1' WHERE Iva IN (%2)")
                .arg(QLatin1String(tipo), QLatin1String(codici)));
    conn.EseguiSql(k,
        QStringLiteral("UPDATE PianoConti SET SoggRitAcconto = 'S', PercRitAcc = 20 WHERE Gruppo = '02' AND "
                       "Mastro = '01' AND Conto = '203'"));
    Inserisci(conn, k, QStringLiteral("Causali"),
        Colonne("Causale,Descrizione,TipoCausale,TipoReg,SegnoPrinc,IvaGruppo,IvaMastro,IvaConto,IntraCee,"
                "RevCharge,NotaVar,PagInc,ObbDocumento,ObbProtocollo,ImportNoCee,SplitPay,CausRit"),
        {
            { S("FVSP"), S("Fattura di vendita split payment"), S("V"), S("V"), S("D"), S("02"), S("02"),
                S("001"), S("N"), S("N"), S("N"), S("N"), S("S"), S("S"), S("N"), S("S"), QVariant() },
            { S("FAP"), S("Fattura di acquisto da professionista"), S("A"), S("A"), S("A"), S("01"), S("04"),
                S("001"), S("N"), S("N"), S("N"), S("N"), S("S"), S("S"), S("N"), S("N"), S("RIT") },
        });
    // The withholding moves the debt to the professional onto the tax office's account.
    Inserisci(conn, k, QStringLiteral("Causali"),
        Colonne("Causale,Descrizione,TipoCausale,PartGruppo,PartMastro,PartConto,CoPartGruppo,CoPartMastro,"
                "CoPartConto,IntraCee,RevCharge,NotaVar,PagInc,ObbDocumento,ObbProtocollo,ImportNoCee"),
        { { S("RIT"), S("Ritenuta d'acconto"), S("G"), S("02"), S("03"), S("001"), S("02"), S("03"), S("001"),
            S("N"), S("N"), S("N"), S("N"), S("N"), S("N"), S("N") } });
}

// What the purchases with companion registrations and the sales under VAT on a cash basis need:
// each supplier of an intra-EU purchase, an import or a reverse charge is linked to a customer
// account of its own, through which the integration in the sales register passes, and a transit
// account takes the taxable amounts in and out again; the chained causals write the integration
// in the sales register and its closing entry. The second activity (sales register "B") keeps
// its VAT on a cash basis since the start of the previous year, on the common VAT accounts of
// the company (ParametriDittaDemo), with an account of its own for the VAT not yet due and a
// causal for the transfers that make it due.
void DatiSpeciali(DbConn &conn, const QString &k)
{
    const QVariant n;
    Inserisci(conn, k, QStringLiteral("PianoConti"),
        Colonne("Gruppo,Mastro,Conto,Descrizione,Tipo,Pagamento,PartIva,Moneta,GruppoContr,MastroContr,"
                "ContoContr"),
        {
            { S("05"), S("09"), S("001"), S("Transitorio integrazioni IVA"), S("1"), n, n, S("Euro"), n, n,
                n },
            { S("01"), S("03"), S("901"), S("Dupont SARL c/integrazione IVA"), S("3"), n, n, S("Euro"),
                S("05"), S("09"), S("001") },
            { S("01"), S("03"), S("902"), S("Acme Corporation c/integrazione IVA"), S("3"), n, n, S("Euro"),
                S("05"), S("09"), S("001") },
            { S("01"), S("03"), S("903"), S("Brianza Pulizie c/integrazione IVA"), S("3"), n, n, S("Euro"),
                S("05"), S("09"), S("001") },
            { S("02"), S("01"), S("261"), S("Brianza Pulizie S.r.l."), S("2"), S("BB30"), S("05678900159"),
                S("Euro"), n, n, n },
            { S("04"), S("02"), S("010"), S("Servizi di pulizia locali"), S("1"), n, n, S("Euro"), n, n, n },
            { S("02"), S("02"), S("003"), S("Erario c/IVA vendite ad esigibilità differita"), S("1"), n, n,
                S("Euro"), n, n, n },
            { S("01"), S("04"), S("002"), S("Erario c/IVA acquisti ad esigibilità differita"), S("1"), n, n,
                S("Euro"), n, n, n },
        });
    // The foreign suppliers say where they are; the American one, with its federal tax number, is
    // invoiced in dollars.
    conn.EseguiSql(k,
        QStringLiteral(
            "UPDATE PianoConti SET Stato = 'FR' WHERE Gruppo = '02' AND Mastro = '01' AND Conto = '204'"));
    conn.EseguiSql(k,
        QStringLiteral("UPDATE PianoConti SET Stato = 'US', SiValuta = 'S', PartIva = 'US941234567' WHERE "
                       "Gruppo = '02' AND Mastro = "
                       "'01' AND Conto = '205'"));
    for (const auto &[fornitore, cliente] :
        { std::pair { "204", "901" }, std::pair { "205", "902" }, std::pair { "261", "903" } })
        conn.EseguiSql(k,
            QStringLiteral("UPDATE PianoConti SET GruppoCFColl = '01', MastroCFColl = '03', ContoCFColl = "
                           "'%1' WHERE Gruppo = '02' AND Mastro = '01' AND Conto = '%2'")
                .arg(QLatin1String(cliente), QLatin1String(fornitore)));
    Inserisci(conn, k, QStringLiteral("Causali"),
        Colonne("Causale,Descrizione,TipoCausale,TipoReg,SegnoPrinc,IvaGruppo,IvaMastro,IvaConto,Prefisso,"
                "CoPartGruppo,CoPartMastro,CoPartConto,CausConcatenata,IntraCee,RevCharge,NotaVar,PagInc,"
                "ObbDocumento,ObbProtocollo,ImportNoCee"),
        {
            { S("FIMP"), S("Fattura di importazione extra UE"), S("A"), S("A"), S("A"), S("01"), S("04"),
                S("001"), n, n, n, n, S("VIMP"), S("N"), S("N"), S("N"), S("N"), S("S"), S("S"), S("S") },
            { S("NCAI"), S("Nota di credito da fornitore intracomunitario"), S("A"), S("A"), S("D"), S("01"),
                S("04"), S("001"), n, n, n, n, S("VINT"), S("S"), S("N"), S("S"), S("N"), S("S"), S("S"),
                S("N") },
            { S("VINT"), S("Integrazione IVA acquisto intracomunitario"), S("V"), S("V"), S("D"), S("02"),
                S("02"), S("001"), S("."), S("05"), S("09"), S("001"), S("GINT"), S("N"), S("N"), S("N"),
                S("N"), S("N"), S("S"), S("N") },
            { S("VRC"), S("Integrazione IVA reverse charge"), S("V"), S("V"), S("D"), S("02"), S("02"),
                S("001"), S("."), S("05"), S("09"), S("001"), S("GINT"), S("N"), S("N"), S("N"), S("N"),
                S("N"), S("S"), S("N") },
            { S("VIMP"), S("Integrazione IVA importazione"), S("V"), S("V"), S("D"), S("02"), S("02"),
                S("001"), S("."), S("05"), S("09"), S("001"), S("GINT"), S("N"), S("N"), S("N"), S("N"),
                S("N"), S("S"), S("N") },
            { S("GINT"), S("Giroconto integrazione IVA"), S("G"), n, S("D"), n, n, n, n, n, n, n, n, S("N"),
                S("N"), S("N"), S("N"), S("N"), S("N"), S("N") },
            { S("FVC"), S("Fattura di vendita IVA per cassa"), S("V"), S("V"), S("D"), n, n, n, S("B"), n, n,
                n, n, S("N"), S("N"), S("N"), S("N"), S("S"), S("S"), S("N") },
            { S("GIVA"), S("Giroconto IVA per cassa"), S("G"), n, S("D"), n, n, n, n, n, n, n, n, S("N"),
                S("N"), S("N"), S("N"), S("N"), S("N"), S("N") },
        });
    // The dollar's rate since April, when the imports begin.
    Inserisci(conn, k, QStringLiteral("Cambi"), Colonne("Moneta,Data,Cambio"),
        { { S("USD"), QDate(QDate::currentDate().year(), 4, 1), 1.08 } });
    // An import is kept in the books in its own currency; the sales under VAT on a cash basis, the
    // split-payment sales and the purchases with companion registrations, their credit notes
    // included, ask for payment terms as the other invoices do, and get their due dates.
    conn.EseguiSql(k, QStringLiteral("UPDATE Causali SET InValuta = 'S' WHERE Causale = 'FIMP'"));
    conn.EseguiSql(k,
        QStringLiteral("UPDATE Causali SET ObbCondPag = 'S' WHERE Causale IN ('FVC', 'FVSP', 'FAI', 'NCAI', "
                       "'FARC', 'FIMP')"));
    for (const auto &[causale, concatenata] : { std::pair { "FAI", "VINT" }, std::pair { "FARC", "VRC" } })
        conn.EseguiSql(k,
            QStringLiteral("UPDATE Causali SET CausConcatenata = '%1' WHERE Causale = '%2'")
                .arg(QLatin1String(concatenata), QLatin1String(causale)));
    // The regime was chosen for the previous year and this one. Collections and payments, which
    // belong to no register, take its window from the summary of the activity ".".
    const int annoCorr = QDate::currentDate().year();
    const QVariant da = QDate(annoCorr - 1, 1, 1);
    const QVariant a = QDate(annoCorr, 12, 31);
    conn.EseguiSql(k,
        QStringLiteral("UPDATE IvaRiep SET IvaPerCassaDa = %1, IvaPerCassaA = %2 WHERE DitAttivita = '02'")
            .arg(ggUtil().FormatSql(da, tiposql::Data), ggUtil().FormatSql(a, tiposql::Data)));
    Inserisci(conn, k, QStringLiteral("IvaRiep"),
        Colonne("Anno,DitAttivita,UltPerElab,TipoLiq,Plafond,IvaPerCassaDa,IvaPerCassaA"),
        { { annoCorr - 1, S("."), 0, S("T"), S("N"), da, a },
            { annoCorr, S("."), 0, S("T"), S("N"), da, a } });
}

// An ini file of the demo is written once: what the program saved in it since (window sizes, print,
// PDF and e-mail options) stays.
void ScriviSeManca(const QString &percorso, const QString &testo)
{
    if (QFileInfo::exists(percorso))
        return;
    QFile f(percorso);
    if (!f.open(QIODevice::NewOnly | QIODevice::Text))
        throw ErroreVb(75, QStringLiteral("Impossibile scrivere %1").arg(percorso));
    f.write(testo.toUtf8());
}

// Every causal takes part in the open items, as in a real company: collections and payments
// after the documents they settle. A causal without a kind is left out of every open-item list.
void TipiPartita(DbConn &conn, const QString &k)
{
    conn.EseguiSql(k,
        QStringLiteral("UPDATE Causali SET TipoPartita = CASE WHEN PagInc = 'S' THEN '2' ELSE '1' END "
                       "WHERE TipoPartita IS NULL"));
}

} // namespace

QString CartellaDittaDemo()
{
    const QString d = qEnvironmentVariable("PRIMANOTA_DEMO");
    if (!d.isEmpty())
        return d;
    return QDir::homePath() + QStringLiteral("/.local/share/primanota/demo");
}

QList<QPair<QString, QString>> ParametriDittaDemo(int anno)
{
    const QString a = QString::number(anno);
    // The registers without prefix are "." for the journal: each list names it beside the
    // second activity's sales register "B" and the margin-scheme purchases register "M".
    QList<QPair<QString, QString>> parametri {
        { QStringLiteral("Ditta.Moneta"), QStringLiteral("Euro") },
        { QStringLiteral("Ditta.CodLira"), QStringLiteral("L.") },
        { QStringLiteral("Ditta.CodEuro"), QStringLiteral("Euro") },
        { QStringLiteral("Ditta.OperCambio"), QStringLiteral("/") },
        { QStringLiteral("Ditta.CambioLiraEuro"), QStringLiteral("1936,27") },
        { QStringLiteral("CoGe.AnnoCorr"), a },
        { QStringLiteral("CoGe.DataInizCont"), QStringLiteral("01/01/") + a },
        { QStringLiteral("CoGe.DataFineCont"), QStringLiteral("31/12/") + a },
        { QStringLiteral("CoGe.ApertoPrec"), QStringLiteral("S") },
        { QStringLiteral("Ditta.EleRegIvaVen"), QStringLiteral(".B") },
        { QStringLiteral("Ditta.EleRegIvaAcq"), QStringLiteral(".M") },
        { QStringLiteral("Ditta.EleRegIvaCorr"), QStringLiteral(".") },
        { QStringLiteral("Ditta.NumAutom"), QStringLiteral("S") },
        // VAT on a cash basis where an activity's summary says so: the second activity's. Its
        // invoices take the VAT accounts common to the company, the one of the VAT not yet due
        // included, and the VAT falls due through transfers under their own causal.
        { QStringLiteral("CoGe.IvaCassaAttiva"), QStringLiteral("A") },
        { QStringLiteral("CauCon.CauGirIva"), QStringLiteral("GIVA") },
    };
    for (const auto &[suffisso, conto] :
        { std::pair { "IvaVen", "02-02-001" }, std::pair { "IvaAcq", "01-04-001" },
            std::pair { "IvaCassaC", "02-02-003" }, std::pair { "IvaCassaF", "01-04-002" } }) {
        const QStringList parti = QString::fromLatin1(conto).split(u'-');
        for (int i = 0; i < 3; ++i)
            parametri.append({ QStringLiteral("CauCon.")
                    + QLatin1String(i == 0 ? "Gruppo"
                            : i == 1       ? "Mastro"
                                           : "Conto")
                    + QLatin1String(suffisso),
                parti.at(i) });
    }
    return parametri;
}

void RiempiDittaDemo(const QString &nomeDatabase)
{
    DbConn conn;
    const QString k = conn.ApriDb(nomeDatabase);
    conn.IniziaTrans(k);
    try {
        PianoDeiConti(conn, k);
        Causali(conn, k);
        CodiciIva(conn, k);
        Pagamenti(conn, k);
        Riferimenti(conn, k);
        Registrazioni(conn, k);
        DatiFatture(conn, k);
        DatiTesoreria(conn, k);
        DatiSpeciali(conn, k);
        TipiPartita(conn, k);
        conn.ConfermaTrans(k);
    } catch (...) {
        conn.AnnullaTrans(k);
        throw;
    }
    conn.ChiudiDb(k);
}

DittaDemo CreaDittaDemo(const QString &cartella)
{
    DittaDemo d;
    d.cartella = cartella;
    QDir().mkpath(cartella);
    d.database = QDir(cartella).filePath(QStringLiteral("ditta.db"));
    d.iniMenu = QDir(cartella).filePath(QStringLiteral("menuhost.ini"));
    d.iniPrincipale = QDir(cartella).filePath(QStringLiteral("tarvel.ini"));
    const QString iniDatabase = QDir(cartella).filePath(QStringLiteral("database.ini"));

    if (!QFile::exists(d.database)) {
        const QString provvisorio = d.database + QStringLiteral(".nuovo");
        QFile::remove(provvisorio);
        CreaDatabaseAzienda(provvisorio);
        try {
            RiempiDittaDemo(provvisorio);
        } catch (...) {
            QFile::remove(provvisorio);
            throw;
        }
        QFile::rename(provvisorio, d.database);
    }

    ScriviSeManca(d.iniPrincipale,
        QStringLiteral("; Main ini of the demo company\n[Parametri Generali]\nOrdIniDBase=%1\nNumIni=0\n"
                       "[Configurazioni]\nFormatData=dd/mm/yyyy\n[Risoluzione Video]\nGenerale=0\n")
            .arg(iniDatabase));
    ScriviSeManca(
        iniDatabase, QStringLiteral("; Database ini of the demo company\n[Base]\nDirDB=%1\n").arg(cartella));
    QString parametri;
    for (const auto &[nome, valore] : ParametriDittaDemo(QDate::currentDate().year()))
        parametri += nome + u'=' + valore + u'\n';
    ScriviSeManca(d.iniMenu,
        QStringLiteral("; The stand-in menu host on the demo company\n"
                       "[Ditta]\nDescrizione=Rossi Forniture S.r.l.\nNomeDB=%1\n"
                       "[Menu]\nUtente=demo\nTerminale=POSTAZIONE1\nDataLavoro=%2\nFileIni=%3\n"
                       "Registro=%4\nAvvia=frmpntest\nEsciAllaFine=S\n"
                       "[Parametri]\n%5"
                       "Versione=1.0\nDataVersione=%2\n"
                       "[Personal]\nTutti.ArrotIvaEuro=A\n")
            .arg(d.database, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), d.iniPrincipale,
                QDir(cartella).filePath(QStringLiteral("menuhost.log")), parametri));
    return d;
}

} // namespace pn
