-- KRV3 Compras: base tables.
-- System parameters, document counters, companies and offices, users and their
-- assignments, the audit trail, and the small lookup catalogs that the suite's
-- administration maintains and this program only reads.

-- System parameters: one row per system of the suite, this program reads Sistema = 'KRV'
CREATE TABLE KRVParam (
    Sistema VARCHAR(60) NOT NULL,
    UserIdG VARCHAR(60),
    UserPassG VARCHAR(60),
    EmpresaNombre VARCHAR(60),
    FechaRevision TIMESTAMP,
    PorcIva DOUBLE PRECISION DEFAULT 0,
    PorcIvaRetencion DOUBLE PRECISION DEFAULT 0,
    MonedaBase VARCHAR(7),
    MailServer VARCHAR(60),
    MailEmail VARCHAR(60),
    MailEmailNombre VARCHAR(60),
    MailUsername VARCHAR(60),
    MailPassword VARCHAR(60),
    MailPuerto INTEGER DEFAULT 25,
    FechaHoraTipo SMALLINT DEFAULT 1,
    FotoDirectorioLocal VARCHAR(255),
    Ciudad VARCHAR(20),
    Estado VARCHAR(20),
    Pais VARCHAR(20),
    FacturarA TEXT,
    EnviarA TEXT,
    ProveedorDigitos INTEGER DEFAULT 4,
    CiaDefault VARCHAR(6),
    OficinaDefault VARCHAR(6),
    MatrizAge INTEGER DEFAULT 0,
    CuentasMORVA TEXT,
    CuentasTELNA TEXT,
    TipoSIC SMALLINT DEFAULT 1,
    SIC SMALLINT DEFAULT 0,
    SICDigitosCuenta SMALLINT DEFAULT 6,
    SICDigitosSubCuenta SMALLINT DEFAULT 3,
    SICDigitosSubSubCuenta SMALLINT DEFAULT 2,
    CONSTRAINT PK_KRVParam PRIMARY KEY (Sistema)
);

-- System-wide counters (last number given): products and requisitions
CREATE TABLE KRVFolio (
    Sistema VARCHAR(60) NOT NULL,
    FolioProducto INTEGER DEFAULT 0,
    FolioRequisicion INTEGER DEFAULT 0,
    CONSTRAINT PK_KRVFolio PRIMARY KEY (Sistema)
);

-- Offices, each with its own document counters (last number given)
CREATE TABLE KRVOficina (
    Clave VARCHAR(6) NOT NULL,
    Nombre VARCHAR(60),
    FolioProveedor INTEGER DEFAULT 0,
    FolioOrdenCompra INTEGER DEFAULT 0,
    FolioRecepcion INTEGER DEFAULT 0,
    FolioRecepcionPago INTEGER DEFAULT 0,
    FolioNCreditoP INTEGER DEFAULT 0,
    FolioObra INTEGER DEFAULT 0,
    FolioPoliza INTEGER DEFAULT 0,
    CONSTRAINT PK_KRVOficina PRIMARY KEY (Clave)
);

-- Companies. Matriz is the company's slot (1 to 10) in the consolidated matrix of works, 0 for none
CREATE TABLE KRVCia (
    Clave VARCHAR(6) NOT NULL,
    Nombre VARCHAR(30),
    Direccion VARCHAR(60),
    Colonia VARCHAR(40),
    Ciudad VARCHAR(25),
    Estado VARCHAR(25),
    Pais VARCHAR(25),
    CP VARCHAR(10),
    RFC VARCHAR(16),
    Matriz INTEGER DEFAULT 0,
    CONSTRAINT PK_KRVCia PRIMARY KEY (Clave)
);

CREATE INDEX ix_KRVCia_Matriz ON KRVCia (Matriz);

-- Per-company, per-year counters (last number given): contracts
CREATE TABLE KRVCiaFolio (
    Clave VARCHAR(6) NOT NULL,
    PeriodoAge INTEGER NOT NULL,
    FolioContrato INTEGER DEFAULT 0,
    CONSTRAINT PK_KRVCiaFolio PRIMARY KEY (Clave, PeriodoAge)
);

-- Users: enciphered password, access string, default company and office, work type, last access
CREATE TABLE KRVUsuario (
    UserId VARCHAR(20) NOT NULL,
    PasswordInterno VARCHAR(60),
    Activado SMALLINT DEFAULT 0,
    Usuario VARCHAR(20),
    Tipo VARCHAR(15),
    NumAcceso INTEGER DEFAULT 0,
    Bitacora SMALLINT DEFAULT 0,
    NivelAcceso VARCHAR(255),
    Oficina VARCHAR(60),
    Cia VARCHAR(6),
    TipoObra VARCHAR(30),
    UltimoAccesoFecha DATE,
    UltimoAccesoHora TIME,
    CONSTRAINT PK_KRVUsuario PRIMARY KEY (UserId)
);

-- Works assigned to a user (restricts the user's lists of works)
CREATE TABLE KRVUsuarioObra (
    UserId VARCHAR(20) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    Obra VARCHAR(6) NOT NULL,
    CONSTRAINT PK_KRVUsuarioObra PRIMARY KEY (UserId, Oficina, Obra)
);

-- Contracts assigned to a user (restricts the user's lists of contracts)
CREATE TABLE KRVUsuarioContrato (
    UserId VARCHAR(20) NOT NULL,
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    Contrato VARCHAR(15) NOT NULL,
    CONSTRAINT PK_KRVUsuarioContrato PRIMARY KEY (UserId, Cia, Oficina, Contrato)
);

-- Audit trail: one row per session or business event and per error, insert only, no key
CREATE TABLE KRVUsuarioLog (
    UserId VARCHAR(20),
    FechaHora TIMESTAMP,
    NumAcceso INTEGER DEFAULT 0,
    Usuario VARCHAR(20),
    ExeNombre VARCHAR(60),
    ExeFecha TIMESTAMP,
    DBRevisionFecha TIMESTAMP,
    TipoObra VARCHAR(30),
    Referencia VARCHAR(200),
    Error SMALLINT DEFAULT 0
);

CREATE INDEX ix_KRVUsuarioLog_UserId_FechaHora ON KRVUsuarioLog (UserId, FechaHora);

-- Work types (a work of type CONSTRUCCION takes its committed amounts from contracts)
CREATE TABLE KRVObraTipo (
    Nombre VARCHAR(30) NOT NULL,
    CONSTRAINT PK_KRVObraTipo PRIMARY KEY (Nombre)
);

-- Reasons for cancelling a purchase order or a reception
CREATE TABLE KRVMotivoC (
    Motivo VARCHAR(30) NOT NULL,
    CONSTRAINT PK_KRVMotivoC PRIMARY KEY (Motivo)
);

-- Cities offered for supplier addresses
CREATE TABLE KRVCiudad (
    Nombre VARCHAR(20) NOT NULL,
    CONSTRAINT PK_KRVCiudad PRIMARY KEY (Nombre)
);

-- States offered for supplier addresses
CREATE TABLE KRVEstado (
    Nombre VARCHAR(20) NOT NULL,
    CONSTRAINT PK_KRVEstado PRIMARY KEY (Nombre)
);

-- Countries offered for supplier addresses
CREATE TABLE KRVPais (
    Nombre VARCHAR(20) NOT NULL,
    CONSTRAINT PK_KRVPais PRIMARY KEY (Nombre)
);

-- Supplier types
CREATE TABLE KRVProveedorTipo (
    Nombre VARCHAR(30) NOT NULL,
    CONSTRAINT PK_KRVProveedorTipo PRIMARY KEY (Nombre)
);

-- Kinds of document a supplier issues (FACTURA, ...)
CREATE TABLE KRVProveedorTipoDoc (
    Nombre VARCHAR(20) NOT NULL,
    CONSTRAINT PK_KRVProveedorTipoDoc PRIMARY KEY (Nombre)
);

-- Product types
CREATE TABLE KRVProductoTipo (
    Nombre VARCHAR(30) NOT NULL,
    CONSTRAINT PK_KRVProductoTipo PRIMARY KEY (Nombre)
);

-- Reception types of orders and receptions (NORMAL, ANTICIPO, ...)
CREATE TABLE KRVRecTipo (
    Nombre VARCHAR(20) NOT NULL,
    CONSTRAINT PK_KRVRecTipo PRIMARY KEY (Nombre)
);

-- Purchasing areas
CREATE TABLE KRVArea (
    Nombre VARCHAR(30) NOT NULL,
    CONSTRAINT PK_KRVArea PRIMARY KEY (Nombre)
);

-- Purchase types within a purchasing area (Area is the Nombre of the area)
CREATE TABLE KRVAreaTipoCompra (
    Area VARCHAR(30) NOT NULL,
    Nombre VARCHAR(30) NOT NULL,
    CONSTRAINT PK_KRVAreaTipoCompra PRIMARY KEY (Area, Nombre)
);

-- Persons of each office: buyers, persons in charge of works, signers of control sheets
CREATE TABLE KRVPersona (
    Oficina VARCHAR(6) NOT NULL,
    Persona VARCHAR(30) NOT NULL,
    CONSTRAINT PK_KRVPersona PRIMARY KEY (Oficina, Persona)
);

CREATE INDEX ix_KRVPersona_Persona ON KRVPersona (Persona);

-- Banks. BancoDeposito marks the banks offered for payments
CREATE TABLE KRVBanco (
    Banco VARCHAR(25) NOT NULL,
    BancoDeposito SMALLINT DEFAULT 0,
    CONSTRAINT PK_KRVBanco PRIMARY KEY (Banco)
);

-- Vice-rectorates that own works
CREATE TABLE KRVVicerrectoria (
    Clave VARCHAR(15) NOT NULL,
    Nombre VARCHAR(60),
    CONSTRAINT PK_KRVVicerrectoria PRIMARY KEY (Clave)
);

-- Directorates that own works
CREATE TABLE KRVDireccion (
    Clave VARCHAR(15) NOT NULL,
    Nombre VARCHAR(60),
    CONSTRAINT PK_KRVDireccion PRIMARY KEY (Clave)
);
