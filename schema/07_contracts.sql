-- Contracts with subcontractors: headers, works, three-level account distribution,
-- change orders, attached documents, required annexes, qualification surveys and
-- contract types. Amounts are recomputed from stored rows by set-based refreshes
-- (contract totals, retentions, committed and exercised amounts), never by deltas.
-- No foreign keys: other clients and the sibling administrative system write these
-- tables too, the record rules keep the links.

-- contract header, numbered per company and year (Cia-YY-NNN-type code)
CREATE TABLE KRVContrato (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    Contrato VARCHAR(15) NOT NULL,
    Nombre VARCHAR(80),
    Fecha DATE,
    FechaInicio DATE,
    FechaFin DATE,
    TipoContrato VARCHAR(30),
    Estatus VARCHAR(20),
    Proveedor VARCHAR(6),
    ProveedorNombre VARCHAR(80),
    Monto NUMERIC(19,4) DEFAULT 0,
    Moneda VARCHAR(7),
    MontoRevisado NUMERIC(19,4) DEFAULT 0,
    OrdenesCambio NUMERIC(19,4) DEFAULT 0,
    Aditivas NUMERIC(19,4) DEFAULT 0,
    Otros NUMERIC(19,4) DEFAULT 0,
    AnticipoPorc DOUBLE PRECISION DEFAULT 0,
    RetencionPorc DOUBLE PRECISION DEFAULT 0,
    IvaPorc DOUBLE PRECISION DEFAULT 0,
    Pagado NUMERIC(19,4) DEFAULT 0,
    Fianza NUMERIC(19,4) DEFAULT 0,
    Responsable VARCHAR(30),
    Observaciones TEXT,
    Elaboro VARCHAR(50),
    ElaboroPuesto VARCHAR(50),
    Revisado VARCHAR(50),
    RevisadoPuesto VARCHAR(50),
    Autorizado VARCHAR(50),
    AutorizadoPuesto VARCHAR(50),
    FormatoAnexosCompletos SMALLINT DEFAULT 0,
    FianzaAnticipo SMALLINT DEFAULT 0,
    FianzaCumplimiento SMALLINT DEFAULT 0,
    FianzaViciosOcultos SMALLINT DEFAULT 0,
    FianzaAnticipoAfianzadora VARCHAR(30),
    FianzaCumplimientoAfianzadora VARCHAR(30),
    FianzaViciosOcultosAfianzadora VARCHAR(30),
    FianzaAnticipoVigencia DATE,
    FianzaCumplimientoVigencia DATE,
    FianzaViciosOcultosVigencia DATE,
    MontoDolares NUMERIC(19,4) DEFAULT 0,
    TipoObra VARCHAR(30),
    Paridad DOUBLE PRECISION DEFAULT 0,
    MontoAgregado NUMERIC(19,4) DEFAULT 0,
    RetencionFG NUMERIC(19,4) DEFAULT 0,
    AmortizadoFG NUMERIC(19,4) DEFAULT 0,
    Comprometido NUMERIC(19,4) DEFAULT 0,
    RetencionIVA NUMERIC(19,4) DEFAULT 0,
    RetencionISR NUMERIC(19,4) DEFAULT 0,
    MontoDolaresEjercido NUMERIC(19,4) DEFAULT 0,
    MontoDolaresAgregado NUMERIC(19,4) DEFAULT 0,
    EstatusPresupuesto SMALLINT DEFAULT 0,
    EstatusPresupuestoG SMALLINT DEFAULT 0,
    Encuesta SMALLINT DEFAULT 0,
    UltimaEncuesta DATE,
    CalificacionPromedio DOUBLE PRECISION DEFAULT 0,
    EncuestaTM SMALLINT DEFAULT 0,
    MontoDolaresComprometido NUMERIC(19,4) DEFAULT 0,
    Referencia VARCHAR(60),
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    UltimaActualizacion DATE,
    UltimaActualizacionHora TIME,
    PRIMARY KEY (Cia, Oficina, Contrato)
);
-- list and picker filters and sort orders, search by office and number
CREATE INDEX ix_KRVContrato_Oficina_Contrato ON KRVContrato (Oficina, Contrato);
CREATE INDEX ix_KRVContrato_Estatus ON KRVContrato (Estatus);
CREATE INDEX ix_KRVContrato_Proveedor ON KRVContrato (Proveedor);
CREATE INDEX ix_KRVContrato_ProveedorNombre ON KRVContrato (ProveedorNombre);
CREATE INDEX ix_KRVContrato_Fecha ON KRVContrato (Fecha);
CREATE INDEX ix_KRVContrato_TipoContrato ON KRVContrato (TipoContrato);
CREATE INDEX ix_KRVContrato_TipoObra_Fecha ON KRVContrato (TipoObra, Fecha);
CREATE INDEX ix_KRVContrato_Nombre ON KRVContrato (Nombre);

-- works covered by a contract, with the roll-ups of their contract accounts
CREATE TABLE KRVContratoObra (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    Contrato VARCHAR(15) NOT NULL,
    Obra VARCHAR(6) NOT NULL,
    ObraNombre VARCHAR(80),
    Monto NUMERIC(19,4) DEFAULT 0,
    MontoAgregado NUMERIC(19,4) DEFAULT 0,
    Ejercido NUMERIC(19,4) DEFAULT 0,
    RetencionFG NUMERIC(19,4) DEFAULT 0,
    AmortizadoFG NUMERIC(19,4) DEFAULT 0,
    Comprometido NUMERIC(19,4) DEFAULT 0,
    RetencionIVA NUMERIC(19,4) DEFAULT 0,
    RetencionISR NUMERIC(19,4) DEFAULT 0,
    EstatusPresupuestoG SMALLINT DEFAULT 0,
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    UltimaActualizacion DATE,
    UltimaActualizacionHora TIME,
    PRIMARY KEY (Cia, Oficina, Contrato, Obra)
);
-- contracts of a work (work editor), works of a contract (work picker)
CREATE INDEX ix_KRVContratoObra_Oficina_Obra ON KRVContratoObra (Oficina, Obra);
CREATE INDEX ix_KRVContratoObra_Contrato_Obra ON KRVContratoObra (Contrato, Obra);

-- contract distribution, level 1: accounts of a contract's work
CREATE TABLE KRVContratoCuenta (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    Contrato VARCHAR(15) NOT NULL,
    Obra VARCHAR(6) NOT NULL,
    Cuenta VARCHAR(20) NOT NULL,
    Nombre VARCHAR(50),
    Monto NUMERIC(19,4) DEFAULT 0,
    MontoAgregado NUMERIC(19,4) DEFAULT 0,
    Ejercido NUMERIC(19,4) DEFAULT 0,
    EstatusPresupuesto SMALLINT DEFAULT 0,
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    UltimaActualizacion DATE,
    UltimaActualizacionHora TIME,
    PRIMARY KEY (Cia, Oficina, Contrato, Obra, Cuenta)
);
-- contract amounts and commitments fed into the work's account tree
CREATE INDEX ix_KRVContratoCuenta_Oficina_Obra_Cuenta ON KRVContratoCuenta (Oficina, Obra, Cuenta);

-- contract distribution, level 2: sub-accounts
CREATE TABLE KRVContratoSubCuenta (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    Contrato VARCHAR(15) NOT NULL,
    Obra VARCHAR(6) NOT NULL,
    Cuenta VARCHAR(20) NOT NULL,
    SubCuenta VARCHAR(20) NOT NULL,
    Nombre VARCHAR(50),
    Monto NUMERIC(19,4) DEFAULT 0,
    MontoAgregado NUMERIC(19,4) DEFAULT 0,
    Ejercido NUMERIC(19,4) DEFAULT 0,
    EstatusPresupuesto SMALLINT DEFAULT 0,
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    UltimaActualizacion DATE,
    UltimaActualizacionHora TIME,
    PRIMARY KEY (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta)
);
CREATE INDEX ix_KRVContratoSubCuenta_Oficina_Obra_Cuenta_SubCuenta ON KRVContratoSubCuenta (Oficina, Obra, Cuenta, SubCuenta);

-- contract distribution, level 3: sub-sub-accounts, where amounts are typed
CREATE TABLE KRVContratoSubSubCuenta (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    Contrato VARCHAR(15) NOT NULL,
    Obra VARCHAR(6) NOT NULL,
    Cuenta VARCHAR(20) NOT NULL,
    SubCuenta VARCHAR(20) NOT NULL,
    SubSubCuenta VARCHAR(20) NOT NULL,
    Nombre VARCHAR(50),
    Monto NUMERIC(19,4) DEFAULT 0,
    MontoAgregado NUMERIC(19,4) DEFAULT 0,
    Dolares NUMERIC(19,4) DEFAULT 0,
    TipoCambio DOUBLE PRECISION DEFAULT 0,
    DolaresAgregado NUMERIC(19,4) DEFAULT 0,
    Ejercido NUMERIC(19,4) DEFAULT 0,
    Comentario VARCHAR(60),
    EstatusPresupuesto SMALLINT DEFAULT 0,
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    UltimaActualizacion DATE,
    UltimaActualizacionHora TIME,
    PRIMARY KEY (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, SubSubCuenta)
);
-- work-side sums and lists (by office and work), reception checks (without company)
CREATE INDEX ix_KRVContratoSubSubCuenta_Oficina_Obra_Cuenta_SubCuenta ON KRVContratoSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta);
CREATE INDEX ix_KRVContratoSubSubCuenta_Oficina_Contrato_Obra ON KRVContratoSubSubCuenta (Oficina, Contrato, Obra);

-- change orders of a sub-sub-account (ADITIVA, DEDUCTIVA or NA), numbered from 1
CREATE TABLE KRVContratoSubSubCuentaA (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    Contrato VARCHAR(15) NOT NULL,
    Obra VARCHAR(6) NOT NULL,
    Cuenta VARCHAR(20) NOT NULL,
    SubCuenta VARCHAR(20) NOT NULL,
    SubSubCuenta VARCHAR(20) NOT NULL,
    OrdenCambio INTEGER NOT NULL,
    Fecha DATE,
    Nombre VARCHAR(50),
    MontoAgregado NUMERIC(19,4) DEFAULT 0,
    Dolares NUMERIC(19,4) DEFAULT 0,
    TipoCambio DOUBLE PRECISION DEFAULT 0,
    Comentario VARCHAR(120),
    Tipo VARCHAR(10),
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    PRIMARY KEY (Cia, Oficina, Contrato, Obra, Cuenta, SubCuenta, SubSubCuenta, OrdenCambio)
);

-- files attached to a contract, stored as Cont-<contract>-<NN><ext> in the documents folder
CREATE TABLE KRVContratoDoc (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    Contrato VARCHAR(15) NOT NULL,
    Documento INTEGER NOT NULL,
    Nombre VARCHAR(60),
    Descripcion VARCHAR(80),
    Tipo VARCHAR(50),
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    PRIMARY KEY (Cia, Oficina, Contrato, Documento)
);

-- annexes a contract requires, and whether and when each was delivered
CREATE TABLE KRVContratoAnexo (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    Contrato VARCHAR(15) NOT NULL,
    Documento INTEGER NOT NULL,
    Descripcion VARCHAR(80),
    Entregado SMALLINT DEFAULT 0,
    EntregadoFecha DATE,
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    PRIMARY KEY (Cia, Oficina, Contrato, Documento)
);

-- qualification surveys of the subcontractor of a contract (kept when the contract is deleted)
CREATE TABLE KRVContratoCalificacion (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    Contrato VARCHAR(15) NOT NULL,
    Folio INTEGER NOT NULL,
    Proveedor VARCHAR(6),
    FechaEncuesta DATE,
    Calificacion DOUBLE PRECISION DEFAULT 0,
    Observaciones VARCHAR(100),
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    PRIMARY KEY (Cia, Oficina, Contrato, Folio)
);

-- contract types, Clave is the last element of a new contract's number
CREATE TABLE KRVContratoTipo (
    Nombre VARCHAR(30) NOT NULL,
    Clave VARCHAR(2),
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    PRIMARY KEY (Nombre)
);
