-- Catalogs of products and suppliers: product catalog, the sibling system's
-- product cost table, suppliers, supplier ledger, supplier documents and
-- supplier qualification surveys.

-- products and services the company buys, code is six digits from the product counter
CREATE TABLE KRVProducto (
    Codigo VARCHAR(12) NOT NULL,
    Nombre VARCHAR(80),
    Unidad VARCHAR(6),
    Modelo VARCHAR(40),
    TipoProducto VARCHAR(30),
    Servicio SMALLINT DEFAULT 0,
    Especificaciones TEXT,
    Moneda VARCHAR(7),
    PorcIva SMALLINT DEFAULT 0,
    Costo NUMERIC(19,4) DEFAULT 0,
    UltimoCosto NUMERIC(19,4) DEFAULT 0,
    UltimaEntrada TIMESTAMP,
    UltimaSalida TIMESTAMP,
    UltimoCostoDolares NUMERIC(19,4) DEFAULT 0,
    UltimaEntradaDolares TIMESTAMP,
    Existencia DOUBLE PRECISION DEFAULT 0,
    CodProv VARCHAR(20),
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    CONSTRAINT PK_KRVProducto PRIMARY KEY (Codigo)
);
CREATE INDEX ix_KRVProducto_Nombre_Codigo ON KRVProducto (Nombre, Codigo);
CREATE INDEX ix_KRVProducto_Modelo_Codigo ON KRVProducto (Modelo, Codigo);
CREATE INDEX ix_KRVProducto_TipoProducto_Codigo ON KRVProducto (TipoProducto, Codigo);
CREATE INDEX ix_KRVProducto_Servicio_Nombre ON KRVProducto (Servicio, Nombre);

-- administrative system's product table, receptions write the last entry costs here
CREATE TABLE QALProducto (
    Codigo VARCHAR(12) NOT NULL,
    UltimoCosto NUMERIC(19,4) DEFAULT 0,
    UltimaEntrada TIMESTAMP,
    UltimoCostoDolares NUMERIC(19,4) DEFAULT 0,
    UltimaEntradaDolares TIMESTAMP,
    CONSTRAINT PK_QALProducto PRIMARY KEY (Codigo)
);

-- suppliers per office, with running balances per currency
CREATE TABLE KRVProveedor (
    Oficina VARCHAR(6) NOT NULL,
    Clave VARCHAR(6) NOT NULL,
    Empresa VARCHAR(80),
    Contacto VARCHAR(60),
    ContactoPuesto VARCHAR(50),
    RepresentanteLegal VARCHAR(80),
    Direccion VARCHAR(80),
    Colonia VARCHAR(50),
    CP VARCHAR(10),
    Ciudad VARCHAR(20),
    Estado VARCHAR(20),
    Pais VARCHAR(20),
    Telefono VARCHAR(40),
    Fax VARCHAR(40),
    Celular VARCHAR(40),
    Nextel VARCHAR(40),
    Email VARCHAR(200),
    Web VARCHAR(60),
    HorarioTrabajo VARCHAR(40),
    RFC VARCHAR(20),
    CLABE VARCHAR(20),
    CuentaBancaria VARCHAR(40),
    Depositos VARCHAR(80),
    ChequePara VARCHAR(80),
    FormaPago VARCHAR(20),
    Plazo INTEGER DEFAULT 0,
    TipoProveedor VARCHAR(30),
    TipoDocumento VARCHAR(20),
    Clase VARCHAR(15),
    Idioma VARCHAR(5),
    Activo SMALLINT DEFAULT 0,
    IvaDefault DOUBLE PRECISION DEFAULT 0,
    RetencionIva DOUBLE PRECISION DEFAULT 0,
    RetencionISR DOUBLE PRECISION DEFAULT 0,
    LeyendaEspecial SMALLINT DEFAULT 0,
    Servicio VARCHAR(100),
    Codigo VARCHAR(20),
    Cuenta VARCHAR(20),
    SubCuenta VARCHAR(20),
    CuentaAntic VARCHAR(20),
    SubCuentaAntic VARCHAR(20),
    CuentaC VARCHAR(20),
    SubCuentaC VARCHAR(20),
    SaldoPesos NUMERIC(19,4) DEFAULT 0,
    SaldoDolares NUMERIC(19,4) DEFAULT 0,
    SaldoEuros NUMERIC(19,4) DEFAULT 0,
    UltimoMov TIMESTAMP,
    UltimaEncuesta TIMESTAMP,
    CalificacionPromedio DOUBLE PRECISION DEFAULT 0,
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    CONSTRAINT PK_KRVProveedor PRIMARY KEY (Oficina, Clave)
);
CREATE INDEX ix_KRVProveedor_Clave ON KRVProveedor (Clave);
CREATE INDEX ix_KRVProveedor_Empresa_Oficina_Clave ON KRVProveedor (Empresa, Oficina, Clave);
CREATE INDEX ix_KRVProveedor_RFC ON KRVProveedor (RFC);
CREATE INDEX ix_KRVProveedor_Activo_Oficina ON KRVProveedor (Activo, Oficina);

-- supplier ledger: one row per change of a supplier balance, insert only
CREATE TABLE KRVProveedorMS (
    Oficina VARCHAR(6),
    Proveedor VARCHAR(6),
    Fecha TIMESTAMP,
    Hora TIME,
    Concepto VARCHAR(60),
    Cargo NUMERIC(19,4) DEFAULT 0,
    Abono NUMERIC(19,4) DEFAULT 0,
    Capturo VARCHAR(20),
    Monto NUMERIC(19,4) DEFAULT 0,
    Moneda VARCHAR(7),
    TipoCambio DOUBLE PRECISION DEFAULT 0,
    Tipo VARCHAR(15),
    NCredito VARCHAR(6),
    Recepcion VARCHAR(7),
    Factura VARCHAR(30),
    Pago INTEGER DEFAULT 0,
    Cia VARCHAR(6)
);
CREATE INDEX ix_KRVProveedorMS_Oficina_Proveedor_Fecha_Hora ON KRVProveedorMS (Oficina, Proveedor, Fecha, Hora);
CREATE INDEX ix_KRVProveedorMS_Oficina_Proveedor_Moneda ON KRVProveedorMS (Oficina, Proveedor, Moneda);

-- files attached to a supplier, copied into the shared documents folder
CREATE TABLE KRVProveedorDoc (
    Oficina VARCHAR(6) NOT NULL,
    Proveedor VARCHAR(6) NOT NULL,
    Documento INTEGER NOT NULL,
    Nombre VARCHAR(60),
    Descripcion VARCHAR(80),
    Tipo VARCHAR(50),
    Capturo VARCHAR(20),
    FechaAlta DATE,
    FechaAltaHora TIME,
    CONSTRAINT PK_KRVProveedorDoc PRIMARY KEY (Oficina, Proveedor, Documento)
);

-- qualification surveys of a supplier, the last one posted sets the supplier's rating
CREATE TABLE KRVProveedorCalificacion (
    Oficina VARCHAR(6) NOT NULL,
    Proveedor VARCHAR(6) NOT NULL,
    Folio INTEGER NOT NULL,
    FechaEncuesta TIMESTAMP,
    Calificacion DOUBLE PRECISION DEFAULT 0,
    Observaciones VARCHAR(100),
    CapturoCambio VARCHAR(20),
    UltimoCambio DATE,
    UltimoCambioHora TIME,
    CONSTRAINT PK_KRVProveedorCalificacion PRIMARY KEY (Oficina, Proveedor, Folio)
);
