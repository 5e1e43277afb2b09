-- KRV3 Compras: purchase orders.
-- Order headers, their product and service lines, and the distribution of each
-- order's amount over the three-level account tree of a work (or of a contract of
-- the work). Distribution amounts are held in pesos. Upper distribution levels are
-- roll-ups of the sub-sub-account level and are recomputed from the stored rows.

-- Purchase-order header: one row per order, numbered per office from the office counter
CREATE TABLE KRVOCC (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    NumOC INTEGER NOT NULL,
    Proveedor VARCHAR(6),
    ProveedorNombre VARCHAR(60),
    Procesada SMALLINT DEFAULT 0,
    Estatus VARCHAR(15),
    SubTotal NUMERIC(19,4) DEFAULT 0,
    Iva NUMERIC(19,4) DEFAULT 0,
    Total NUMERIC(19,4) DEFAULT 0,
    Referencia VARCHAR(30),
    Comentario TEXT,
    Moneda VARCHAR(7),
    Tipo VARCHAR(10),
    Paridad DOUBLE PRECISION DEFAULT 0,
    TotalLetra TEXT,
    ViaEmbarque VARCHAR(20),
    Condiciones VARCHAR(30),
    Capturo VARCHAR(20),
    CapturoCambio VARCHAR(20),
    Impresiones SMALLINT DEFAULT 0,
    Fecha DATE,
    FechaAlta DATE,
    UltimoCambio DATE,
    FechaAltaHora TIME,
    UltimoCambioHora TIME,
    Comprador VARCHAR(30),
    Contacto VARCHAR(60),
    FechaEntrega DATE,
    LAB VARCHAR(20),
    OrdenadoA TEXT,
    FacturarA TEXT,
    EnviarA TEXT,
    TipoRecepcion VARCHAR(20),
    CancelacionFecha DATE,
    CancelacionCapturo VARCHAR(20),
    CancelacionMotivo VARCHAR(30),
    Area VARCHAR(30),
    TipoCompra VARCHAR(30),
    Concepto VARCHAR(120),
    RequiereObra SMALLINT DEFAULT 0,
    Obra VARCHAR(6),
    Contrato VARCHAR(15),
    ProcesadaCapturo VARCHAR(20),
    ProcesadaFecha DATE,
    ProcesadaHora TIME,
    Liga VARCHAR(10),
    MontoCuentas NUMERIC(19,4) DEFAULT 0,
    RetencionIVA NUMERIC(19,4) DEFAULT 0,
    RetencionISR NUMERIC(19,4) DEFAULT 0,
    TipoDocumento VARCHAR(20),
    TipoObra VARCHAR(30),
    MontoAhorrado NUMERIC(19,4) DEFAULT 0,
    CONSTRAINT PK_KRVOCC PRIMARY KEY (Cia, Oficina, NumOC)
);

-- committed-amount refresh of a work joins the processed orders of the work
CREATE INDEX ix_KRVOCC_Oficina_Obra ON KRVOCC (Oficina, Obra);
-- committed-amount refresh of a contract
CREATE INDEX ix_KRVOCC_Cia_Oficina_Contrato ON KRVOCC (Cia, Oficina, Contrato);
-- duplicate-reference check, spreadsheet grouping, supplier filter and picker
CREATE INDEX ix_KRVOCC_Proveedor_Referencia ON KRVOCC (Proveedor, Referencia);
-- list date range and picker
CREATE INDEX ix_KRVOCC_Fecha ON KRVOCC (Fecha);
-- list tabs, pending orders and picker
CREATE INDEX ix_KRVOCC_Estatus_Procesada ON KRVOCC (Estatus, Procesada);
-- picker by buyer
CREATE INDEX ix_KRVOCC_Comprador ON KRVOCC (Comprador);
-- list text boxes and work-type restriction
CREATE INDEX ix_KRVOCC_Obra ON KRVOCC (Obra);
CREATE INDEX ix_KRVOCC_Referencia ON KRVOCC (Referencia);
CREATE INDEX ix_KRVOCC_TipoObra ON KRVOCC (TipoObra);

-- Purchase-order lines: products or services of one order, numbered by Orden within it
CREATE TABLE KRVOCD (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    NumOC INTEGER NOT NULL,
    Orden SMALLINT NOT NULL,
    Producto VARCHAR(12),
    Nombre VARCHAR(80),
    Cantidad DOUBLE PRECISION DEFAULT 0,
    Unidad VARCHAR(6),
    Costo NUMERIC(19,4) DEFAULT 0,
    PorcDesc DOUBLE PRECISION DEFAULT 0,
    PorcDesc2 DOUBLE PRECISION DEFAULT 0,
    PorcIva DOUBLE PRECISION DEFAULT 0,
    Facturado NUMERIC(19,4) DEFAULT 0,
    Pendiente NUMERIC(19,4) DEFAULT 0,
    Cancelado NUMERIC(19,4) DEFAULT 0,
    Ahorrado NUMERIC(19,4) DEFAULT 0,
    Modelo VARCHAR(40),
    Servicio SMALLINT DEFAULT 0,
    Proveedor VARCHAR(6),
    CodProv VARCHAR(20),
    Comentario TEXT,
    TipoDesc VARCHAR(10),
    RetencionIvaPorc DOUBLE PRECISION DEFAULT 0,
    RetencionISRPorc DOUBLE PRECISION DEFAULT 0,
    -- creator stamp, written by the spreadsheet import
    Capturo VARCHAR(20),
    CONSTRAINT PK_KRVOCD PRIMARY KEY (Cia, Oficina, NumOC, Orden)
);

-- receptions locate the order line of a product
CREATE INDEX ix_KRVOCD_Cia_Oficina_NumOC_Producto ON KRVOCD (Cia, Oficina, NumOC, Producto);
-- pending lines of every order by product
CREATE INDEX ix_KRVOCD_Producto ON KRVOCD (Producto);

-- Order distribution, account level: roll-up of the order's sub-sub-accounts per account
CREATE TABLE KRVOCCuenta (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    NumOC INTEGER NOT NULL,
    Cuenta VARCHAR(20) NOT NULL,
    Nombre VARCHAR(50),
    Monto NUMERIC(19,4) DEFAULT 0,
    Ejercido NUMERIC(19,4) DEFAULT 0,
    MontoCancelado NUMERIC(19,4) DEFAULT 0,
    MontoAhorrado NUMERIC(19,4) DEFAULT 0,
    Obra VARCHAR(6),
    Contrato VARCHAR(15),
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    UltimaActualizacion DATE,
    UltimaActualizacionHora TIME,
    CONSTRAINT PK_KRVOCCuenta PRIMARY KEY (Cia, Oficina, NumOC, Cuenta)
);

-- committed-amount refresh and analysis of a work's account
CREATE INDEX ix_KRVOCCuenta_Oficina_Obra_Cuenta ON KRVOCCuenta (Oficina, Obra, Cuenta);

-- Order distribution, sub-account level: roll-up of the order's sub-sub-accounts per sub-account
CREATE TABLE KRVOCSubCuenta (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    NumOC INTEGER NOT NULL,
    Cuenta VARCHAR(20) NOT NULL,
    SubCuenta VARCHAR(20) NOT NULL,
    Nombre VARCHAR(50),
    Monto NUMERIC(19,4) DEFAULT 0,
    Ejercido NUMERIC(19,4) DEFAULT 0,
    MontoCancelado NUMERIC(19,4) DEFAULT 0,
    MontoAhorrado NUMERIC(19,4) DEFAULT 0,
    Obra VARCHAR(6),
    Contrato VARCHAR(15),
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    UltimaActualizacion DATE,
    UltimaActualizacionHora TIME,
    CONSTRAINT PK_KRVOCSubCuenta PRIMARY KEY (Cia, Oficina, NumOC, Cuenta, SubCuenta)
);

-- committed-amount refresh and analysis of a work's sub-account
CREATE INDEX ix_KRVOCSubCuenta_Oficina_Obra_Cuenta_SubCuenta ON KRVOCSubCuenta (Oficina, Obra, Cuenta, SubCuenta);

-- Order distribution, sub-sub-account level: the typed charges. One sub-sub-account may
-- appear several times in an order, told apart by Num
CREATE TABLE KRVOCSubSubCuenta (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    NumOC INTEGER NOT NULL,
    Cuenta VARCHAR(20) NOT NULL,
    SubCuenta VARCHAR(20) NOT NULL,
    SubSubCuenta VARCHAR(20) NOT NULL,
    Num SMALLINT NOT NULL,
    Nombre VARCHAR(50),
    Monto NUMERIC(19,4) DEFAULT 0,
    Dolares NUMERIC(19,4) DEFAULT 0,
    TipoCambio DOUBLE PRECISION DEFAULT 0,
    Ejercido NUMERIC(19,4) DEFAULT 0,
    MontoCancelado NUMERIC(19,4) DEFAULT 0,
    MontoAhorrado NUMERIC(19,4) DEFAULT 0,
    Comentario VARCHAR(120),
    CanceladoCapturo VARCHAR(20),
    CanceladoFecha DATE,
    AhorradoCapturo VARCHAR(20),
    AhorradoFecha DATE,
    Obra VARCHAR(6),
    Contrato VARCHAR(15),
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    UltimaActualizacion DATE,
    UltimaActualizacionHora TIME,
    CONSTRAINT PK_KRVOCSubSubCuenta PRIMARY KEY (Cia, Oficina, NumOC, Cuenta, SubCuenta, SubSubCuenta, Num)
);

-- committed-amount refresh, monthly projection and analysis of a work's sub-sub-account
CREATE INDEX ix_KRVOCSubSubCuenta_Oficina_Obra_Cuenta_SubCuenta_SubSubCuenta ON KRVOCSubSubCuenta (Oficina, Obra, Cuenta, SubCuenta, SubSubCuenta);
-- analysis of the orders of a contract within a work
CREATE INDEX ix_KRVOCSubSubCuenta_Oficina_Obra_Contrato ON KRVOCSubSubCuenta (Oficina, Obra, Contrato);
