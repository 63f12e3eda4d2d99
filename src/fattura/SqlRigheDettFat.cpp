/*
 * Names the columns of the invoice lines' grid and builds the rules for an operator's own choice
 * among them. ColonneFisseDettFat gives the fixed order, varied by two flags; RegoleColonneDettFat
 * starts from RegoleColonneEditor and adds the names that ColonneCalcolateDettFat returns. Nothing
 * is kept between calls, so their order is free.
 */
#include "fattura/SqlRigheDettFat.h"

namespace pn {

QStringList ColonneCalcolateDettFat()
{
    return { QStringLiteral("Conto"), QStringLiteral("Dare"), QStringLiteral("Avere") };
}

// With both flags false the list has 39 names. BeneUsato enters as the 18th and moves Forzatura to
// 19th; SoggRitAcc enters between DataCompA and BlackList, so both flags together give 41. A
// column is better found by name than by position.
QStringList ColonneFisseDettFat(bool pbBeneUsato, bool pbSoggRitAcc)
{
    QStringList c { QStringLiteral("=Anno"), QStringLiteral("=NumReg"), QStringLiteral("=RigReg"),
        QStringLiteral("=RigLiv"), QStringLiteral("Conto"), QStringLiteral("=GruppoPartita"),
        QStringLiteral("=MastroPartita"), QStringLiteral("=ContoPartita"), QStringLiteral("=TipoPartita"),
        QStringLiteral("PianoConti.Descrizione"), QStringLiteral("PianoConti.Ventilazione"),
        QStringLiteral("=Iva"), QStringLiteral("=ImportoMon"), QStringLiteral("Dare"),
        QStringLiteral("Avere"), QStringLiteral("=ImpostaMon"), QStringLiteral("=DareAvere") };
    if (pbBeneUsato)
        c << QStringLiteral("=BeneUsato");
    c << QStringLiteral("=Forzatura") << QStringLiteral("=ImpostaIndetrMon") << QStringLiteral("=DescrAgg")
      << QStringLiteral("=CentroDiCosto") << QStringLiteral("=Importo") << QStringLiteral("=Imposta")
      << QStringLiteral("=ImpostaIndetr") << QStringLiteral("=PreProt") << QStringLiteral("=NumProt")
      << QStringLiteral("=DataProt") << QStringLiteral("=PreDoc") << QStringLiteral("=NumDoc")
      << QStringLiteral("=DataDoc") << QStringLiteral("=Cambio") << QStringLiteral("=CompGiornMens")
      << QStringLiteral("=DataCompDa") << QStringLiteral("=DataCompA");
    if (pbSoggRitAcc)
        c << QStringLiteral("=SoggRitAcc");
    c << QStringLiteral("=BlackList") << QStringLiteral("=GruppoBlackList")
      << QStringLiteral("=MastroBlackList") << QStringLiteral("=ContoBlackList")
      << QStringLiteral("=IvaPerCassa");
    return c;
}

RegoleColonne RegoleColonneDettFat(const QString &righe, const QString &righeApp, const QString &testata)
{
    RegoleColonne r = RegoleColonneEditor(righe, righeApp, { testata, QStringLiteral("PianoConti") });
    r.calcolate = ColonneCalcolateDettFat();
    return r;
}

} // namespace pn
