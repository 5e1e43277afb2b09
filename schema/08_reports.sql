-- KRV3 Compras: reports.
-- Mail settings live in the parameter row (KRVParam) and nothing about a sent
-- message is stored, so the report catalog is the only table here.

-- Report catalog: which report definition file belongs to which module window
-- (Sistema 1 = products, 6 = the other modules of purchasing)
CREATE TABLE KRVRep (
    Sistema SMALLINT NOT NULL,
    Modulo SMALLINT NOT NULL,
    Reporte SMALLINT NOT NULL,
    ReporteNombre VARCHAR(60),
    ReporteArchivo VARCHAR(40),
    Comentario TEXT,
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    CONSTRAINT PK_KRVRep PRIMARY KEY (Sistema, Modulo, Reporte)
);
