-- Payments of receptions: scheduled, paid, post-dated and cancelled payment rows,
-- and credit notes applied to an invoice (Tipo NOTA DE CREDITO). After every
-- change of the payments of a reception its Pagado, NCredito, Saldo and Estatus are
-- recomputed from these rows. Dates hold a date only.
-- No foreign keys: other clients and the sibling system write this table.

-- payment rows of a reception, Pago drawn from the office counter FolioRecepcionPago,
-- Total is kept only because the payment lists offer it as a sort order, nothing fills it
CREATE TABLE KRVRecPago (
    Cia VARCHAR(6) NOT NULL,
    Oficina VARCHAR(6) NOT NULL,
    NumRec INTEGER NOT NULL,
    Pago INTEGER NOT NULL,
    Proveedor VARCHAR(6),
    ProveedorNombre VARCHAR(60),
    NumOC INTEGER DEFAULT 0,
    Monto NUMERIC(19,4) DEFAULT 0,
    Moneda VARCHAR(7),
    Paridad DOUBLE PRECISION DEFAULT 0,
    FormaPago VARCHAR(20),
    Banco VARCHAR(25),
    Referencia VARCHAR(30),
    Estatus VARCHAR(15),
    Tipo VARCHAR(15),
    Fecha DATE,
    Comprador VARCHAR(30),
    Factura VARCHAR(30),
    FacturaFecha DATE,
    Capturo VARCHAR(20),
    CancelacionFecha DATE,
    CancelacionMotivo VARCHAR(25),
    CancelacionCapturo VARCHAR(20),
    TipoObra VARCHAR(30),
    Total NUMERIC(19,4) DEFAULT 0,
    CONSTRAINT PK_KRVRecPago PRIMARY KEY (Cia, Oficina, NumRec, Pago)
);
CREATE INDEX ix_KRVRecPago_Cia_Oficina_Pago ON KRVRecPago (Cia, Oficina, Pago);
CREATE INDEX ix_KRVRecPago_Estatus_Fecha ON KRVRecPago (Estatus, Fecha);
CREATE INDEX ix_KRVRecPago_Fecha ON KRVRecPago (Fecha);
CREATE INDEX ix_KRVRecPago_Proveedor ON KRVRecPago (Proveedor);
CREATE INDEX ix_KRVRecPago_ProveedorNombre ON KRVRecPago (ProveedorNombre);
CREATE INDEX ix_KRVRecPago_Factura ON KRVRecPago (Factura);
CREATE INDEX ix_KRVRecPago_FacturaFecha ON KRVRecPago (FacturaFecha);
