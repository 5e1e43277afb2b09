-- Receptions of supplier invoices: headers and lines, the four-level distribution
-- over works and their accounts, the accounting entries of receptions,
-- the per-user scratch table of the budget-control report by invoice range, and
-- the chart of accounts of the sibling administrative system read by the entries.
-- Header totals and distribution roll-ups are recomputed from the stored rows by
-- set-based statements, never by increments. Distribution amounts are in the
-- base currency, header and line amounts in the currency of the reception.
-- Dates hold a date only, columns ending in Hora hold a time of day.
-- No foreign keys: other clients and the sibling system write these tables.

-- reception header: one supplier invoice, numbered per office from FolioRecepcion
CREATE TABLE KRVRecC (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    NumRec INTEGER NOT NULL,
    NumOC INTEGER DEFAULT 0,
    Proveedor VARCHAR(6),
    ProveedorNombre VARCHAR(60),
    Procesada SMALLINT DEFAULT 0,
    Estatus VARCHAR(15),
    SubTotal NUMERIC(19,4) DEFAULT 0,
    Iva NUMERIC(19,4) DEFAULT 0,
    Total NUMERIC(19,4) DEFAULT 0,
    Pagado NUMERIC(19,4) DEFAULT 0,
    Saldo NUMERIC(19,4) DEFAULT 0,
    Referencia VARCHAR(20),
    Comentario TEXT,
    Moneda VARCHAR(7),
    Paridad DOUBLE PRECISION DEFAULT 0,
    Tipo VARCHAR(7),
    Plazo INTEGER DEFAULT 0,
    TotalLetra TEXT,
    ViaEmbarque VARCHAR(20),
    Condiciones VARCHAR(30),
    NCredito NUMERIC(19,4) DEFAULT 0,
    Capturo VARCHAR(20),
    CapturoCambio VARCHAR(20),
    Fecha DATE,
    FechaAlta DATE,
    UltimoCambio DATE,
    FechaAltaHora TIME,
    UltimoCambioHora TIME,
    Comprador VARCHAR(30),
    Factura VARCHAR(30),
    FacturaFecha DATE,
    ProcesadaCapturo VARCHAR(20),
    ProcesadaFecha DATE,
    ProcesadaHora TIME,
    IntContable SMALLINT DEFAULT 0,
    IntContablePoliza INTEGER DEFAULT 0,
    TipoRecepcion VARCHAR(20),
    CancelacionFecha DATE,
    CancelacionCapturo VARCHAR(20),
    CancelacionMotivo VARCHAR(30),
    Area VARCHAR(30),
    TipoCompra VARCHAR(30),
    Concepto VARCHAR(120),
    ContraRecibo INTEGER DEFAULT 0,
    RetencionIVA NUMERIC(19,4) DEFAULT 0,
    RetencionISR NUMERIC(19,4) DEFAULT 0,
    RequiereObra SMALLINT DEFAULT 0,
    Contrato VARCHAR(15),
    Liga VARCHAR(10),
    MontoCuentas NUMERIC(19,4) DEFAULT 0,
    TipoDocumento VARCHAR(20),
    TipoObra VARCHAR(30),
    RetencionFG NUMERIC(19,4) DEFAULT 0,
    AmortizadoFG NUMERIC(19,4) DEFAULT 0,
    Obra VARCHAR(6),
    ReporteCP SMALLINT DEFAULT 0,
    Revisada SMALLINT DEFAULT 0,
    NumRecSustituye INTEGER DEFAULT 0,
    CONSTRAINT PK_KRVRecC PRIMARY KEY (Cia, Oficina, NumRec)
);
CREATE INDEX ix_KRVRecC_Fecha ON KRVRecC (Fecha);
CREATE INDEX ix_KRVRecC_Procesada_Estatus ON KRVRecC (Procesada, Estatus);
CREATE INDEX ix_KRVRecC_Proveedor_Factura ON KRVRecC (Proveedor, Factura);
CREATE INDEX ix_KRVRecC_Oficina_Proveedor ON KRVRecC (Oficina, Proveedor);
CREATE INDEX ix_KRVRecC_Oficina_NumRec ON KRVRecC (Oficina, NumRec);
CREATE INDEX ix_KRVRecC_Factura ON KRVRecC (Factura);
CREATE INDEX ix_KRVRecC_ProveedorNombre ON KRVRecC (ProveedorNombre);
CREATE INDEX ix_KRVRecC_Cia_Oficina_Contrato ON KRVRecC (Cia, Oficina, Contrato);
CREATE INDEX ix_KRVRecC_Cia_Oficina_NumOC ON KRVRecC (Cia, Oficina, NumOC);
CREATE INDEX ix_KRVRecC_Area ON KRVRecC (Area);

-- reception lines: products and services of the invoice, Orden numbers them within the reception
CREATE TABLE KRVRecD (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    NumRec INTEGER NOT NULL,
    Producto VARCHAR(12),
    Nombre VARCHAR(80),
    Cantidad DOUBLE PRECISION DEFAULT 0,
    Costo NUMERIC(19,4) DEFAULT 0,
    Unidad VARCHAR(6),
    PorcIva DOUBLE PRECISION DEFAULT 0,
    PorcDesc DOUBLE PRECISION DEFAULT 0,
    PorcDesc2 DOUBLE PRECISION DEFAULT 0,
    Comentario TEXT,
    Servicio SMALLINT DEFAULT 0,
    Proveedor VARCHAR(6),
    NumOC INTEGER DEFAULT 0,
    CodProv VARCHAR(20),
    Modelo VARCHAR(40),
    Orden SMALLINT NOT NULL,
    TipoDesc VARCHAR(10),
    RetencionIvaPorc DOUBLE PRECISION DEFAULT 0,
    RetencionISRPorc DOUBLE PRECISION DEFAULT 0,
    RetencionFG NUMERIC(19,4) DEFAULT 0,
    AmortizadoFG NUMERIC(19,4) DEFAULT 0,
    CONSTRAINT PK_KRVRecD PRIMARY KEY (Cia, Oficina, NumRec, Orden)
);

-- distribution of a reception per work (base currency), with the withheld taxes prorated to the work
CREATE TABLE KRVRecObra (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    NumRec INTEGER NOT NULL,
    Obra VARCHAR(6) NOT NULL,
    ObraNombre VARCHAR(80),
    Contrato VARCHAR(15),
    NumOC INTEGER DEFAULT 0,
    Monto NUMERIC(19,4) DEFAULT 0,
    RetencionIVA NUMERIC(19,4) DEFAULT 0,
    RetencionISR NUMERIC(19,4) DEFAULT 0,
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    UltimaActualizacion DATE,
    UltimaActualizacionHora TIME,
    CONSTRAINT PK_KRVRecObra PRIMARY KEY (Cia, Oficina, NumRec, Obra)
);
CREATE INDEX ix_KRVRecObra_Oficina_Obra ON KRVRecObra (Oficina, Obra);

-- distribution of a reception per work account (level 1), amount rolled up from its sub-sub-accounts
CREATE TABLE KRVRecCuenta (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    NumRec INTEGER NOT NULL,
    Obra VARCHAR(6) NOT NULL,
    Cuenta VARCHAR(20) NOT NULL,
    Nombre VARCHAR(50),
    Contrato VARCHAR(15),
    NumOC INTEGER DEFAULT 0,
    Monto NUMERIC(19,4) DEFAULT 0,
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    UltimaActualizacion DATE,
    UltimaActualizacionHora TIME,
    CONSTRAINT PK_KRVRecCuenta PRIMARY KEY (Cia, Oficina, NumRec, Obra, Cuenta)
);
CREATE INDEX ix_KRVRecCuenta_Oficina_Obra_Cuenta ON KRVRecCuenta (Oficina, Obra, Cuenta);
CREATE INDEX ix_KRVRecCuenta_Cia_Oficina_NumOC ON KRVRecCuenta (Cia, Oficina, NumOC);

-- distribution of a reception per work sub-account (level 2), amount rolled up from its sub-sub-accounts
CREATE TABLE KRVRecSubCuenta (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    NumRec INTEGER NOT NULL,
    Obra VARCHAR(6) NOT NULL,
    Cuenta VARCHAR(20) NOT NULL,
    SubCuenta VARCHAR(20) NOT NULL,
    Nombre VARCHAR(50),
    Contrato VARCHAR(15),
    NumOC INTEGER DEFAULT 0,
    Monto NUMERIC(19,4) DEFAULT 0,
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    UltimaActualizacion DATE,
    UltimaActualizacionHora TIME,
    CONSTRAINT PK_KRVRecSubCuenta PRIMARY KEY (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta)
);
CREATE INDEX ix_KRVRecSubCuenta_Oficina_Obra_Cuenta_SubCuenta ON KRVRecSubCuenta (Oficina, Obra, Cuenta, SubCuenta);
CREATE INDEX ix_KRVRecSubCuenta_Cia_Oficina_NumOC ON KRVRecSubCuenta (Cia, Oficina, NumOC);

-- distribution of a reception per work sub-sub-account (level 3, the only captured level),
-- Num numbers the rows of one sub-account and matches the row of the purchase order
CREATE TABLE KRVRecSubSubCuenta (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    NumRec INTEGER NOT NULL,
    Obra VARCHAR(6) NOT NULL,
    Cuenta VARCHAR(20) NOT NULL,
    SubCuenta VARCHAR(20) NOT NULL,
    SubSubCuenta VARCHAR(20) NOT NULL,
    Num SMALLINT NOT NULL,
    Nombre VARCHAR(50),
    Contrato VARCHAR(15),
    NumOC INTEGER DEFAULT 0,
    Monto NUMERIC(19,4) DEFAULT 0,
    Dolares NUMERIC(19,4) DEFAULT 0,
    TipoCambio DOUBLE PRECISION DEFAULT 0,
    Comentario VARCHAR(120),
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    UltimaActualizacion DATE,
    UltimaActualizacionHora TIME,
    CONSTRAINT PK_KRVRecSubSubCuenta PRIMARY KEY (Cia, Oficina, NumRec, Obra, Cuenta, SubCuenta, SubSubCuenta, Num)
);
CREATE INDEX ix_KRVRecSubSubCuenta_Oficina_Obra_Cuenta_SubCuenta ON KRVRecSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta);
CREATE INDEX ix_KRVRecSubSubCuenta_Oficina_Obra_Contrato ON KRVRecSubSubCuenta (Oficina, Obra, Contrato);
CREATE INDEX ix_KRVRecSubSubCuenta_Cia_Oficina_NumOC ON KRVRecSubSubCuenta (Cia, Oficina, NumOC);

-- accounting movements (entry lines) that the accounting system takes over, one row per debit or credit,
-- the entry of a reception is Poliza = its IntContablePoliza, DocTipo RECEPCION OC, DocFolio = its NumRec,
-- movements are numbered per company, source, entry and office
CREATE TABLE KRVPoliza (
    Cia VARCHAR(6) NOT NULL,
    Fuente VARCHAR(20) NOT NULL,
    Poliza INTEGER NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    DocTipo VARCHAR(15),
    Movimiento INTEGER NOT NULL,
    CuentaOficina VARCHAR(10),
    Cuenta VARCHAR(20),
    SubCuenta VARCHAR(20),
    DocFolio INTEGER DEFAULT 0,
    DocFecha DATE,
    MovimientoFecha DATE,
    MovimientoHora TIME,
    TipoCA INTEGER DEFAULT 0,
    Cargo NUMERIC(19,4) DEFAULT 0,
    Abono NUMERIC(19,4) DEFAULT 0,
    Nombre VARCHAR(50),
    Concepto VARCHAR(60),
    TipoCambio DOUBLE PRECISION DEFAULT 0,
    Moneda VARCHAR(7),
    Analisis VARCHAR(20),
    TipoPoliza VARCHAR(15),
    ClaveFiscal SMALLINT DEFAULT 0,
    ICGenero SMALLINT DEFAULT 0,
    ICGeneroFecha DATE,
    ICGeneroHora TIME,
    ICGeneroNombre VARCHAR(20),
    Capturo VARCHAR(20),
    PolizaAnterior INTEGER DEFAULT 0,
    FuenteReferencia1 VARCHAR(20),
    FuenteReferencia2 VARCHAR(20),
    CONSTRAINT PK_KRVPoliza PRIMARY KEY (Cia, Fuente, Poliza, Oficina, Movimiento)
);
CREATE INDEX ix_KRVPoliza_Cia_Oficina_DocFolio_DocTipo ON KRVPoliza (Cia, Oficina, DocFolio, DocTipo);

-- chart of accounts of the administrative system, read by the accounting entries,
-- the own row of an account is the one whose SubCuenta is all zeros
CREATE TABLE QALCuenta (
    Cia VARCHAR(6) NOT NULL,
    Cuenta VARCHAR(20) NOT NULL,
    SubCuenta VARCHAR(20) NOT NULL,
    Nombre VARCHAR(50),
    Activa SMALLINT DEFAULT 0,
    ClaveFiscal SMALLINT DEFAULT 0,
    CONSTRAINT PK_QALCuenta PRIMARY KEY (Cia, Cuenta, SubCuenta)
);

-- per-user scratch rows of the budget-control report by invoice range: one row per work
-- sub-sub-account charged by the marked invoices, replaced whole on each run of the same user
CREATE TABLE KRVTempRecSubCuenta (
    UserId VARCHAR(15) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    Obra VARCHAR(6) NOT NULL,
    Cuenta VARCHAR(20) NOT NULL,
    SubCuenta VARCHAR(20) NOT NULL,
    SubSubCuenta VARCHAR(20) NOT NULL,
    ObraNombre VARCHAR(80),
    CentroCostos VARCHAR(20),
    NumeroProyecto VARCHAR(20),
    NombreCta VARCHAR(50),
    NombreSCta VARCHAR(50),
    NombreSSCta VARCHAR(50),
    Monto NUMERIC(19,4) DEFAULT 0,
    Presupuesto NUMERIC(19,4) DEFAULT 0,
    PresupuestoA NUMERIC(19,4) DEFAULT 0,
    PresupuestoAcumulado NUMERIC(19,4) DEFAULT 0,
    PresupuestoAAcumulado NUMERIC(19,4) DEFAULT 0,
    ComprometidoAcumulado NUMERIC(19,4) DEFAULT 0,
    PorPagarAcumulado NUMERIC(19,4) DEFAULT 0,
    EjercidoAcumulado NUMERIC(19,4) DEFAULT 0,
    Age INTEGER DEFAULT 0,
    Mes INTEGER DEFAULT 0,
    CONSTRAINT PK_KRVTempRecSubCuenta PRIMARY KEY (UserId, Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta)
);
