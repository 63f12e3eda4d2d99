#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace pn {

// Output kinds of a print (`StaVidOpz`).
namespace tipostampa {
inline constexpr int16_t Stampante = 0;
inline constexpr int16_t Video = 1;
inline constexpr int16_t File = 2;
inline constexpr int16_t LunghezzaFissa = 3;
} // namespace tipostampa

// File formats of an output to file (`FileFormOpz`).
namespace formatofile {
inline constexpr int16_t TestoExcel = 0; // text that a spreadsheet opens: ";" and '"'
inline constexpr int16_t Testo = 1; // text with the separator and qualifier chosen
inline constexpr int16_t Excel = 2; // workbook: not offered by this engine
} // namespace formatofile

// Type codes of the keyed values.
namespace tipovalore {
inline constexpr int16_t Testo = 8;
inline constexpr int16_t Variante = 12;
} // namespace tipovalore

// The one carrier of a print's settings between the print dialogs and the print engine. The
// dialogs write every choice into it at once and keep no copy; the engine reads it when a print
// starts. Besides the named options it holds keyed values ("PaginaDa", "PaginaA",
// "MostraNumPag", "NumCassetto", "NumTipoCarta", "StampanteDefOri", "PdfNomeFile", ...).
class OpzStampa
{
public:
    // `nomeStampa` names the print and its own ini section.
    explicit OpzStampa(QString nomeStampa = {}, QString pathDefault = {});

    QString NomeStampa() const { return nomeStampa_; }
    void NomeStampaLet(const QString &nome) { nomeStampa_ = nome; }

    int16_t StaVidOpz() const { return staVid_; }
    void StaVidLet(int16_t tipo);
    bool ForzaVertOpz() const { return forzaVert_; }
    void ForzaVertLet(bool valore) { forzaVert_ = valore; }
    int16_t FileFormOpz() const { return fileForm_; }
    void FileFormLet(int16_t formato);
    QString FileNameOpz() const { return fileName_; }
    void FileNameLet(const QString &nome) { fileName_ = nome; }
    QString PathDefaultOpz() const { return pathDefault_; }
    // The default folder saved with the options of a print.
    void PathDefaultLet(const QString &cartella) { pathDefault_ = cartella; }
    QString SepCampiOpz() const { return sepCampi_; }
    void SepCampiLet(const QString &sep) { sepCampi_ = sep; }
    QString DelimStrOpz() const { return delimStr_; }
    void DelimStrLet(const QString &delim) { delimStr_ = delim; }
    bool NumNoFormOpz() const { return numNoForm_; }
    void NumNoFormLet(bool valore) { numNoForm_ = valore; }
    float FattoreZoom() const { return fattoreZoom_; }
    void FattoreZoomLet(float fattore) { fattoreZoom_ = fattore; }
    int16_t MemVidOpz() const { return memVid_; }
    void MemVidLet(int16_t valore) { memVid_ = valore; }

    QString FisFileNameOpz() const { return fisFileName_; }
    void FisFileNameLet(const QString &nome) { fisFileName_ = nome; }
    bool FisStampanteOpz() const { return fisStampante_; }
    void FisStampanteLet(bool valore) { fisStampante_ = valore; }
    int16_t FisMrAltOpz() const { return fisMrAlt_; }
    void FisMrAltLet(int16_t righe) { fisMrAlt_ = righe; }
    int16_t FisMrBasOpz() const { return fisMrBas_; }
    void FisMrBasLet(int16_t righe) { fisMrBas_ = righe; }
    int16_t FisColonneOpz() const { return fisColonne_; }
    void FisColonneLet(int16_t colonne) { fisColonne_ = colonne; }
    int16_t FisRigheOpz() const { return fisRighe_; }
    void FisRigheLet(int16_t righe) { fisRighe_ = righe; }
    QString FisCodIniCompOpz() const { return fisCodIniComp_; }
    void FisCodIniCompLet(const QString &codici) { fisCodIniComp_ = codici; }
    QString FisCodFinCompOpz() const { return fisCodFinComp_; }
    void FisCodFinCompLet(const QString &codici) { fisCodFinComp_ = codici; }
    bool FisUtilCompOpz() const { return fisUtilComp_; }
    void FisUtilCompLet(bool valore) { fisUtilComp_ = valore; }

    QString NomeStampanteOpz() const { return nomeStampante_; }
    void NomeStampanteLet(const QString &nome) { nomeStampante_ = nome; }
    QString NomePortaOpz() const { return nomePorta_; }
    void NomePortaLet(const QString &porta) { nomePorta_ = porta; }

    // Written only: the screen preview was chosen (or its zoom confirmed); the reserved options
    // of the engine are on.
    void ScelteVideoLet(bool valore) { scelteVideo_ = valore; }
    void OpzioneRiservataLet(bool valore) { opzioneRiservata_ = valore; }
    // What the engine reads of the two flags above.
    bool ScelteVideo() const { return scelteVideo_; }
    bool OpzioneRiservata() const { return opzioneRiservata_; }

    // The same values by name, as the list-print dialog reads them.
    int16_t oiStaVid() const { return staVid_; }
    QString osNomeStampante() const { return nomeStampante_; }

    // The line that tells the operator where the print goes: the output kind and, for the
    // printer, `stampante` (the printer current for the program when the options name none).
    QString DescrStampante(const QString &stampante) const;
    // "Testo per Excel", "Testo", "Excel"; "" for an unknown code.
    static QString DescrFormatoFile(int16_t formato);
    // Formats 0 and 2 take the separator and qualifier a spreadsheet expects.
    void ImpostaFormatoFile();
    // True (also in `escluso`) when the kind is not offered. The engine offers the four kinds;
    // the workbook format is refused by the engine when a print starts.
    bool TipoStampaEscluso(int16_t tipo, bool &escluso) const;
    bool TipoStampaEscluso(int16_t tipo) const;

    // Puts the options back to their starting values: 1 the output options, 2 the keyed values,
    // 3 both. With `pbStampante` the printer and its port are forgotten too.
    void Azzera(int16_t piCosa = 3, bool pbStampante = true);

    // A keyed value: type 8 answers text, 12 the value as stored. False (and `valore` invalid)
    // when the key was never written. Keys are compared without regard to case.
    bool LeggiValore(const QString &chiave, int16_t tipo, QVariant &valore) const;
    QVariant LeggiValore(const QString &chiave, int16_t tipo = tipovalore::Variante) const;
    // Writes a keyed value; type 8 stores it as text.
    void ScriviValore(const QString &chiave, int16_t tipo, const QVariant &valore);

    // Keyed values read as the engine needs them: a whole number (empty or missing gives 0),
    // a flag (missing gives `predefinito`).
    int32_t ValoreIntero(const QString &chiave) const;
    bool ValoreLogico(const QString &chiave, bool predefinito) const;

private:
    QString nomeStampa_, pathDefault_;
    int16_t staVid_ = tipostampa::Stampante;
    bool forzaVert_ = false;
    int16_t fileForm_ = formatofile::TestoExcel;
    QString fileName_;
    QString sepCampi_ = QStringLiteral(";");
    QString delimStr_ = QStringLiteral("\"");
    bool numNoForm_ = false;
    float fattoreZoom_ = 1.0f;
    int16_t memVid_ = 1;
    QString fisFileName_;
    bool fisStampante_ = false;
    int16_t fisMrAlt_ = 0, fisMrBas_ = 0, fisColonne_ = 80, fisRighe_ = 66;
    QString fisCodIniComp_, fisCodFinComp_;
    bool fisUtilComp_ = false;
    QString nomeStampante_, nomePorta_;
    bool scelteVideo_ = false, opzioneRiservata_ = false;
    QMap<QString, QVariant> valori_; // key in upper case
};

} // namespace pn
