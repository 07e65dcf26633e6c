-- system database (LumoSys.mdb)
CREATE TABLE Act_LUMOSys (
  CompanyCode citext CHECK (length(CompanyCode) <= 50),
  AccountNo citext CHECK (length(AccountNo) <= 50),
  AccountName citext CHECK (length(AccountName) <= 50),
  CompanyName citext CHECK (length(CompanyName) <= 50)
);

CREATE TABLE VersionInfor (
  sName citext CHECK (length(sName) <= 50),
  sFileName citext CHECK (length(sFileName) <= 50),
  sVersion citext CHECK (length(sVersion) <= 50),
  pict bytea,
  S1 citext CHECK (length(S1) <= 50),
  S2 citext CHECK (length(S2) <= 50),
  F1 double precision,
  F2 double precision
);

-- every account database (LumoData.mdb)
CREATE TABLE AppUser (
  ID bigint,
  uCode citext CHECK (length(uCode) <= 8),
  uName citext CHECK (length(uName) <= 20),
  uPassword citext CHECK (length(uPassword) <= 8),
  gID citext CHECK (length(gID) <= 255),
  gName citext CHECK (length(gName) <= 255),
  PRIMARY KEY (ID)
);

CREATE TABLE AppUserGroup (
  ID bigint,
  gName citext CHECK (length(gName) <= 20),
  gMemo citext CHECK (length(gMemo) <= 200),
  bmid bigint,
  F1 bigint,
  F2 bigint,
  F3 bigint,
  S1 citext CHECK (length(S1) <= 50),
  S2 citext CHECK (length(S2) <= 50),
  S3 citext CHECK (length(S3) <= 50),
  PRIMARY KEY (ID)
);

CREATE TABLE Sys_FuncTree_hr (
  FuncNodeNo citext CHECK (length(FuncNodeNo) <= 50),
  FuncNodeName citext CHECK (length(FuncNodeName) <= 50),
  PrevNodeNo citext CHECK (length(PrevNodeNo) <= 50),
  ObjectType citext CHECK (length(ObjectType) <= 50),
  ObjectName citext CHECK (length(ObjectName) <= 50),
  PRIMARY KEY (FuncNodeNo)
);

CREATE TABLE Sys_FuncTree_erp (
  FuncNodeNo citext CHECK (length(FuncNodeNo) <= 50),
  FuncNodeName citext CHECK (length(FuncNodeName) <= 50),
  PrevNodeNo citext CHECK (length(PrevNodeNo) <= 50),
  ObjectType citext CHECK (length(ObjectType) <= 50),
  ObjectName citext CHECK (length(ObjectName) <= 50),
  PRIMARY KEY (FuncNodeNo)
);

CREATE TABLE Sys_FuncItem (
  ObjectType citext CHECK (length(ObjectType) <= 50),
  IndexNo citext CHECK (length(IndexNo) <= 50),
  FuncItemNo citext CHECK (length(FuncItemNo) <= 50),
  FuncItemName citext CHECK (length(FuncItemName) <= 50),
  PrevItemNo citext CHECK (length(PrevItemNo) <= 50),
  FuncItemDesc citext CHECK (length(FuncItemDesc) <= 255)
);

CREATE TABLE Sys_GroupFuncRight (
  CompanyCode citext CHECK (length(CompanyCode) <= 50),
  UserGroupNo bigint,
  FuncNodeNo citext CHECK (length(FuncNodeNo) <= 50),
  ObjectName citext CHECK (length(ObjectName) <= 50),
  FuncItems citext CHECK (length(FuncItems) <= 255),
  GrantDate citext CHECK (length(GrantDate) <= 20)
);

CREATE TABLE Sys_GroupUnRight_HPLB (
  UserGroupNo bigint,
  ItemType citext CHECK (length(ItemType) <= 50)
);

CREATE TABLE CompanyInfo (
  fAccountID bigint,
  fBeginDate timestamp(0),
  fCurrentDate timestamp(0),
  fEndDate timestamp(0),
  fNatureMoney citext CHECK (length(fNatureMoney) <= 50),
  fDefaultPrice bigint,
  fIsAutoAlarm boolean,
  fIsAudit boolean,
  fIsMultiMoney boolean,
  fversion citext CHECK (length(fversion) <= 50),
  fWhich citext CHECK (length(fWhich) <= 50),
  fCompanyName citext CHECK (length(fCompanyName) <= 50),
  fEnglishName citext CHECK (length(fEnglishName) <= 100),
  fCompanyType citext CHECK (length(fCompanyType) <= 50),
  fAddress citext CHECK (length(fAddress) <= 200),
  fTel citext CHECK (length(fTel) <= 200),
  fPostCode citext CHECK (length(fPostCode) <= 50),
  fLawMan citext CHECK (length(fLawMan) <= 50),
  fTaxAccout citext CHECK (length(fTaxAccout) <= 50),
  fBank citext CHECK (length(fBank) <= 50),
  fBankAccount citext CHECK (length(fBankAccount) <= 50),
  fHomePage citext CHECK (length(fHomePage) <= 200),
  fEmail citext CHECK (length(fEmail) <= 200),
  fTaxAddRate numeric(19,2),
  fStatus bigint,
  fTaxRate numeric(19,2),
  fAuditNum bigint,
  fExportModalFile citext CHECK (length(fExportModalFile) <= 255),
  fExportModalRow bigint,
  fIsOrderKC boolean,
  fExcelPageSetup citext CHECK (length(fExcelPageSetup) <= 255),
  fZK double precision,
  fIsFSCK boolean,
  fBoolean1 boolean,
  fBoolean2 boolean,
  fBoolean3 boolean,
  fBoolean4 boolean,
  fBoolean5 boolean,
  fBoolean6 boolean,
  fBoolean7 boolean,
  fBoolean8 boolean,
  fBoolean9 boolean,
  fBoolean10 boolean,
  fS1 citext CHECK (length(fS1) <= 50),
  fS2 citext CHECK (length(fS2) <= 50),
  fS3 citext CHECK (length(fS3) <= 50),
  fS4 citext CHECK (length(fS4) <= 50),
  fS5 citext CHECK (length(fS5) <= 50),
  fFloat1 double precision,
  fFloat2 double precision,
  fFloat3 double precision,
  fFloat4 double precision,
  fFloat5 double precision,
  HP_SX1 citext CHECK (length(HP_SX1) <= 20),
  HP_SX2 citext CHECK (length(HP_SX2) <= 20),
  HP_SX3 citext CHECK (length(HP_SX3) <= 20),
  HP_SX4 citext CHECK (length(HP_SX4) <= 20),
  HP_SX5 citext CHECK (length(HP_SX5) <= 20),
  PRIMARY KEY (fAccountID)
);

CREATE TABLE MaxBillNo (
  TableName citext CHECK (length(TableName) <= 50),
  MaxNo bigint,
  PRIMARY KEY (TableName)
);

CREATE TABLE TableColumns (
  ID bigint generated by default as identity primary key,
  XH bigint,
  TableName citext CHECK (length(TableName) <= 255),
  FieldName citext CHECK (length(FieldName) <= 50),
  FieldCaption citext CHECK (length(FieldCaption) <= 255),
  IsShow boolean,
  PrintIsShow boolean,
  Width bigint,
  S1 citext CHECK (length(S1) <= 255),
  S2 citext CHECK (length(S2) <= 255),
  F1 double precision,
  F2 double precision,
  Zt1 citext CHECK (length(Zt1) <= 255),
  Zt2 citext CHECK (length(Zt2) <= 255)
);

CREATE TABLE Pub_PrintModal (
  ID bigint,
  SystemName citext CHECK (length(SystemName) <= 255),
  ObjectName citext CHECK (length(ObjectName) <= 50),
  FileName citext CHECK (length(FileName) <= 255),
  FileStream bytea,
  MasterBegin bigint,
  DetailRowBegin bigint,
  DetailColBegin bigint,
  RooterRowBegin bigint,
  S1 citext CHECK (length(S1) <= 50),
  S2 citext CHECK (length(S2) <= 50),
  S3 citext CHECK (length(S3) <= 255),
  F1 double precision,
  F2 double precision,
  F3 double precision,
  PRIMARY KEY (ID)
);

CREATE TABLE AppLog (
  uName citext CHECK (length(uName) <= 20),
  cName citext CHECK (length(cName) <= 20),
  CZ citext CHECK (length(CZ) <= 30),
  RQ timestamp(0),
  SJ citext CHECK (length(SJ) <= 5)
);

CREATE TABLE AppMenu (
  mName citext CHECK (length(mName) <= 30),
  mCaption citext CHECK (length(mCaption) <= 50),
  mLevel bigint,
  mIndex bigint,
  mIsParent boolean
);

CREATE TABLE AppSelect (
  DATASET citext CHECK (length(DATASET) <= 20),
  FIELDNAME citext CHECK (length(FIELDNAME) <= 20),
  AUTOUPDATE boolean,
  DATASELECT citext,
  DefaultRow bigint,
  PRIMARY KEY (DATASET, FIELDNAME)
);

CREATE TABLE AppGroupDesktopClass (
  gName citext CHECK (length(gName) <= 20),
  cName citext CHECK (length(cName) <= 30)
);

CREATE TABLE YG (
  ID bigint,
  BH citext CHECK (length(BH) <= 10),
  XM citext CHECK (length(XM) <= 20),
  ZJM citext CHECK (length(ZJM) <= 20),
  XB citext CHECK (length(XB) <= 2),
  BMID bigint,
  YGLBID bigint,
  ZW citext CHECK (length(ZW) <= 20),
  CSRQ timestamp(0),
  XL citext CHECK (length(XL) <= 10),
  XLLB citext CHECK (length(XLLB) <= 20),
  MZ citext CHECK (length(MZ) <= 20),
  ZZMM citext CHECK (length(ZZMM) <= 20),
  JSZC citext CHECK (length(JSZC) <= 20),
  ZUANYE citext CHECK (length(ZUANYE) <= 30),
  XUEXIAO citext CHECK (length(XUEXIAO) <= 50),
  BYRQ timestamp(0),
  JG citext CHECK (length(JG) <= 20),
  ZZ citext CHECK (length(ZZ) <= 40),
  SFZCODE citext CHECK (length(SFZCODE) <= 50),
  LXDH citext CHECK (length(LXDH) <= 50),
  MOVEPHONE citext CHECK (length(MOVEPHONE) <= 50),
  GJJ citext CHECK (length(GJJ) <= 50),
  PYXS citext CHECK (length(PYXS) <= 20),
  S2 citext CHECK (length(S2) <= 50),
  LAIYUAN citext CHECK (length(LAIYUAN) <= 20),
  RZRQ timestamp(0),
  ZZRQ timestamp(0),
  QDRQ timestamp(0),
  HTDQSJ timestamp(0),
  GZKH citext CHECK (length(GZKH) <= 30),
  JBGZ double precision,
  YBH citext CHECK (length(YBH) <= 50),
  SBH citext CHECK (length(SBH) <= 50),
  DAH citext CHECK (length(DAH) <= 50),
  DWGL bigint,
  GL bigint,
  HF boolean,
  CB boolean,
  YWYBZ boolean,
  LZ boolean,
  LZRQ timestamp(0),
  LZLX citext CHECK (length(LZLX) <= 20),
  LZYY citext CHECK (length(LZYY) <= 100),
  GRJL citext CHECK (length(GRJL) <= 200),
  BZ citext CHECK (length(BZ) <= 100),
  JSFF bigint,
  DH citext CHECK (length(DH) <= 20),
  BP citext CHECK (length(BP) <= 15),
  YB citext CHECK (length(YB) <= 6),
  SFZH citext CHECK (length(SFZH) <= 18),
  DACODE citext CHECK (length(DACODE) <= 50),
  HTQX citext CHECK (length(HTQX) <= 20),
  YGIMAGE bytea,
  S1 citext CHECK (length(S1) <= 50),
  F1 double precision,
  F2 double precision,
  F3 bigint,
  F4 bigint,
  F5 bigint,
  F6 bigint,
  V1 citext CHECK (length(V1) <= 50),
  V2 citext CHECK (length(V2) <= 50),
  V3 citext CHECK (length(V3) <= 50),
  V4 citext CHECK (length(V4) <= 50),
  V5 citext CHECK (length(V5) <= 50),
  NLSR boolean,
  PRIMARY KEY (ID)
);

CREATE INDEX IX_YG_BH ON YG (BH);

CREATE TABLE BM (
  ID bigint,
  MC citext CHECK (length(MC) <= 50),
  ParentCode bigint,
  ZT boolean,
  JE double precision,
  ZJM citext CHECK (length(ZJM) <= 20),
  S1 citext CHECK (length(S1) <= 50),
  S2 citext CHECK (length(S2) <= 50),
  F1 double precision,
  F2 double precision,
  PRIMARY KEY (ID)
);

CREATE TABLE YGLB (
  ID bigint,
  MC citext CHECK (length(MC) <= 32),
  PRIMARY KEY (ID)
);

CREATE TABLE yg_pict (
  ID bigint,
  YGID bigint,
  Ext citext CHECK (length(Ext) <= 20),
  pict bytea,
  V1 citext CHECK (length(V1) <= 40),
  V2 citext CHECK (length(V2) <= 20),
  V3 citext CHECK (length(V3) <= 50),
  V4 citext CHECK (length(V4) <= 50),
  PRIMARY KEY (ID)
);

CREATE TABLE Rs_Work (
  ID bigint,
  F_empID bigint,
  F_code citext CHECK (length(F_code) <= 50),
  F_name citext CHECK (length(F_name) <= 50),
  F_dept citext CHECK (length(F_dept) <= 50),
  RQ timestamp(0),
  F_Education citext,
  F_Work citext,
  PRIMARY KEY (ID)
);

CREATE TABLE Rs_Contract (
  ID bigint,
  F_empID bigint,
  F_code citext CHECK (length(F_code) <= 50),
  F_name citext CHECK (length(F_name) <= 50),
  F_dept citext CHECK (length(F_dept) <= 50),
  RQ timestamp(0),
  F_HTcode citext CHECK (length(F_HTcode) <= 50),
  F_HTname citext CHECK (length(F_HTname) <= 50),
  F_HTtype citext CHECK (length(F_HTtype) <= 50),
  F_beginDate timestamp(0),
  F_endDate timestamp(0),
  F_HTstatus citext CHECK (length(F_HTstatus) <= 50),
  F_PZemp citext CHECK (length(F_PZemp) <= 50),
  F_FilePath citext CHECK (length(F_FilePath) <= 255),
  F_Memo1 citext,
  F_Memo2 citext,
  F_useFlag boolean,
  F_YFamount citext CHECK (length(F_YFamount) <= 50),
  F_editDate timestamp(0),
  PRIMARY KEY (ID)
);

CREATE TABLE Rs_PX (
  ID bigint,
  F_empID bigint,
  F_Code citext CHECK (length(F_Code) <= 50),
  F_Name citext CHECK (length(F_Name) <= 50),
  F_Dept citext CHECK (length(F_Dept) <= 255),
  RQ timestamp(0),
  F_fromDate timestamp(0),
  F_toDate timestamp(0),
  F_pxname citext CHECK (length(F_pxname) <= 100),
  F_address citext CHECK (length(F_address) <= 255),
  F_kecheng citext CHECK (length(F_kecheng) <= 255),
  F_zhengshu citext CHECK (length(F_zhengshu) <= 50),
  F_mem citext,
  PRIMARY KEY (ID)
);

CREATE TABLE Rs_KH (
  ID bigint,
  F_empID bigint,
  F_code citext CHECK (length(F_code) <= 50),
  F_name citext CHECK (length(F_name) <= 50),
  F_dept citext CHECK (length(F_dept) <= 50),
  RQ timestamp(0),
  F_KHtype citext CHECK (length(F_KHtype) <= 50),
  F_KHdj citext CHECK (length(F_KHdj) <= 50),
  F_KHcj bigint,
  F_PJemp citext CHECK (length(F_PJemp) <= 50),
  F_Memo1 citext,
  F_Memo2 citext,
  F_KHqixian citext CHECK (length(F_KHqixian) <= 50),
  F_KHtime citext CHECK (length(F_KHtime) <= 255),
  PRIMARY KEY (ID)
);

CREATE TABLE Rs_DD (
  ID bigint,
  F_empID bigint,
  F_code citext CHECK (length(F_code) <= 50),
  F_name citext CHECK (length(F_name) <= 50),
  F_OLDdept citext CHECK (length(F_OLDdept) <= 50),
  RQ timestamp(0),
  F_NewDept citext CHECK (length(F_NewDept) <= 50),
  F_NewDuty citext CHECK (length(F_NewDuty) <= 50),
  F_DAcode citext CHECK (length(F_DAcode) <= 50),
  F_PZemp citext CHECK (length(F_PZemp) <= 50),
  F_Memo1 citext,
  F_Memo2 citext,
  F_OLDduty citext CHECK (length(F_OLDduty) <= 50),
  F_OLDdaCode citext CHECK (length(F_OLDdaCode) <= 50),
  F_editDate timestamp(0),
  F_useFlag boolean,
  PRIMARY KEY (ID)
);

CREATE TABLE Rs_JC (
  ID bigint,
  F_empID bigint,
  F_code citext CHECK (length(F_code) <= 50),
  F_name citext CHECK (length(F_name) <= 50),
  F_dept citext CHECK (length(F_dept) <= 50),
  RQ timestamp(0),
  F_Xm citext CHECK (length(F_Xm) <= 50),
  F_Lx citext CHECK (length(F_Lx) <= 50),
  F_PZemp citext CHECK (length(F_PZemp) <= 50),
  F_Memo1 citext,
  F_Memo2 citext,
  F_CXdate timestamp(0),
  F_Memo3 citext,
  PRIMARY KEY (ID)
);

CREATE TABLE Rs_TX (
  ID bigint,
  F_empID bigint,
  F_code citext CHECK (length(F_code) <= 50),
  F_name citext CHECK (length(F_name) <= 50),
  F_dept citext CHECK (length(F_dept) <= 255),
  RQ timestamp(0),
  F_reason citext,
  F_beginPrice double precision,
  F_endPrice double precision,
  F_PZemp citext CHECK (length(F_PZemp) <= 50),
  F_memo1 citext,
  PRIMARY KEY (ID)
);

CREATE TABLE Rs_ZJ (
  ID bigint,
  F_empID bigint,
  F_code citext CHECK (length(F_code) <= 50),
  F_name citext CHECK (length(F_name) <= 50),
  F_dept citext CHECK (length(F_dept) <= 255),
  RQ timestamp(0),
  F_shuoming citext CHECK (length(F_shuoming) <= 50),
  F_dqdate timestamp(0),
  F_dir citext CHECK (length(F_dir) <= 50),
  F_mem citext,
  F_TXdate timestamp(0),
  PRIMARY KEY (ID)
);

CREATE TABLE Pub_Project (
  ItemType bigint,
  TypeName citext CHECK (length(TypeName) <= 50),
  ParentCode bigint,
  ZT boolean,
  S1 citext CHECK (length(S1) <= 50),
  S2 citext CHECK (length(S2) <= 50),
  F1 double precision,
  F2 double precision,
  PRIMARY KEY (ItemType)
);

CREATE TABLE ExportCompTable (
  Code citext CHECK (length(Code) <= 20),
  Name citext CHECK (length(Name) <= 20),
  DataType citext CHECK (length(DataType) <= 20),
  Type citext CHECK (length(Type) <= 20),
  LUMOSystem citext CHECK (length(LUMOSystem) <= 20),
  OrderIndex bigint
);

CREATE TABLE Gz_Item (
  ID bigint,
  HH bigint,
  F_Name citext CHECK (length(F_Name) <= 50),
  F_function citext CHECK (length(F_function) <= 250),
  F_Gs citext CHECK (length(F_Gs) <= 250),
  F_Color citext CHECK (length(F_Color) <= 50),
  F1 bigint,
  F2 bigint,
  S1 citext CHECK (length(S1) <= 50),
  S2 citext CHECK (length(S2) <= 50),
  B1 boolean,
  B2 boolean,
  PRIMARY KEY (ID)
);

CREATE TABLE Gz_MonthZb (
  ID bigint,
  DJBH citext CHECK (length(DJBH) <= 12),
  RQ timestamp(0),
  F_Year bigint,
  F_Month bigint,
  F_TableName citext CHECK (length(F_TableName) <= 50),
  F_CnTitle citext CHECK (length(F_CnTitle) <= 50),
  F_Creater citext CHECK (length(F_Creater) <= 50),
  F_BeginDate timestamp(0),
  F_EndDate timestamp(0),
  S1 citext CHECK (length(S1) <= 20),
  S2 citext CHECK (length(S2) <= 8),
  S3 citext CHECK (length(S3) <= 50),
  F1 bigint,
  F2 bigint,
  F3 bigint,
  uFlag bigint,
  BillType citext CHECK (length(BillType) <= 20),
  SrcBillNo citext CHECK (length(SrcBillNo) <= 20),
  ManualBillNo citext CHECK (length(ManualBillNo) <= 20),
  PRIMARY KEY (ID)
);

CREATE TABLE Gz_Month (
  ZBID bigint,
  YGID bigint,
  HH bigint,
  RQ timestamp(0),
  F01 double precision,
  F02 double precision,
  F03 double precision,
  F04 double precision,
  F05 double precision,
  F06 double precision,
  F07 double precision,
  F08 double precision,
  F09 double precision,
  F10 double precision,
  F11 double precision,
  F12 double precision,
  F13 double precision,
  F14 double precision,
  F15 double precision,
  F16 double precision,
  F17 double precision,
  F18 double precision,
  F19 double precision,
  F20 double precision,
  F21 double precision,
  F22 double precision,
  F23 double precision,
  F24 double precision,
  F25 double precision,
  F26 double precision,
  F27 double precision,
  F28 double precision,
  F29 double precision,
  F30 double precision,
  F31 double precision,
  F32 double precision,
  F33 double precision,
  F34 double precision,
  F35 double precision,
  F36 double precision,
  F37 double precision,
  F38 double precision,
  F39 double precision,
  F40 double precision,
  F41 citext CHECK (length(F41) <= 50),
  F42 citext CHECK (length(F42) <= 50),
  F43 citext CHECK (length(F43) <= 50),
  F44 citext CHECK (length(F44) <= 50),
  F45 citext CHECK (length(F45) <= 50),
  PRIMARY KEY (ZBID, YGID)
);

CREATE TABLE Gz_ItemConfig (
  F_Year bigint,
  F_Month bigint,
  F_Name citext CHECK (length(F_Name) <= 50),
  F_function citext CHECK (length(F_function) <= 250),
  F_Gs citext CHECK (length(F_Gs) <= 250),
  F_Color citext CHECK (length(F_Color) <= 50)
);

CREATE TABLE Gz_GZong (
  ID bigint,
  F_Name citext CHECK (length(F_Name) <= 50),
  F1 bigint,
  S1 citext CHECK (length(S1) <= 50),
  PRIMARY KEY (ID)
);

CREATE TABLE Gz_GXu (
  ID bigint,
  F_Name citext CHECK (length(F_Name) <= 50),
  F_Dw citext CHECK (length(F_Dw) <= 255),
  F_Dj numeric(19,4),
  F_GzID bigint,
  F1 bigint,
  S1 citext CHECK (length(S1) <= 255),
  PRIMARY KEY (ID)
);

CREATE TABLE Gz_GongZ (
  ID bigint,
  F_Name citext CHECK (length(F_Name) <= 50),
  F_Dw citext CHECK (length(F_Dw) <= 255),
  F_Dj numeric(19,4),
  F_GzID bigint,
  F1 bigint,
  S1 citext CHECK (length(S1) <= 255),
  PRIMARY KEY (ID)
);

CREATE TABLE Gz_JJGZ (
  ID bigint,
  RQ timestamp(0),
  F_empID bigint,
  F_GxID bigint,
  F_DJ double precision,
  F_SL double precision,
  F_JBGZ double precision,
  F_Memo citext,
  S1 citext CHECK (length(S1) <= 255),
  S2 citext CHECK (length(S2) <= 255),
  F1 bigint,
  F2 bigint,
  PRIMARY KEY (ID)
);

CREATE TABLE Gz_JSGZ (
  ID bigint,
  RQ timestamp(0),
  F_empID bigint,
  F_GxID bigint,
  F_DJ double precision,
  F_SL double precision,
  F_JBGZ double precision,
  F_Memo citext,
  S1 citext CHECK (length(S1) <= 255),
  S2 citext CHECK (length(S2) <= 255),
  F1 bigint,
  F2 bigint,
  PRIMARY KEY (ID)
);

CREATE TABLE ZH (
  ID bigint,
  MC citext CHECK (length(MC) <= 20),
  YHL boolean,
  KHYH citext CHECK (length(KHYH) <= 40),
  YHZH citext CHECK (length(YHZH) <= 20),
  QCJE double precision,
  QMJE double precision,
  ITMP bigint,
  PRIMARY KEY (ID)
);

CREATE TABLE SFKFS (
  ID bigint,
  MC citext CHECK (length(MC) <= 16),
  ZHID bigint,
  PRIMARY KEY (ID)
);

CREATE TABLE SRZCLB (
  ID bigint,
  BH citext CHECK (length(BH) <= 6),
  MC citext CHECK (length(MC) <= 20),
  SRL boolean,
  BZ citext CHECK (length(BZ) <= 32),
  PRIMARY KEY (ID)
);

CREATE TABLE FYKZZB (
  ID bigint,
  DJBH citext CHECK (length(DJBH) <= 12),
  RQ timestamp(0),
  SFKFSID smallint,
  ZHID smallint,
  PH citext CHECK (length(PH) <= 20),
  JSR citext CHECK (length(JSR) <= 8),
  JE double precision,
  CZY citext CHECK (length(CZY) <= 8),
  uFlag bigint,
  YGID bigint,
  S1 citext CHECK (length(S1) <= 50),
  S2 citext CHECK (length(S2) <= 50),
  F1 double precision,
  F2 double precision,
  BillType citext CHECK (length(BillType) <= 20),
  SrcBillNo citext CHECK (length(SrcBillNo) <= 20),
  ManualBillNo citext CHECK (length(ManualBillNo) <= 20),
  AuditName citext CHECK (length(AuditName) <= 50),
  BZ citext CHECK (length(BZ) <= 100),
  GYSID bigint,
  PRIMARY KEY (ID)
);

CREATE TABLE FYKZ (
  ZBID bigint,
  HH bigint,
  RQ timestamp(0),
  SRZCLBID bigint,
  JE double precision,
  ZY citext CHECK (length(ZY) <= 100),
  DJBH citext CHECK (length(DJBH) <= 14),
  S1 citext CHECK (length(S1) <= 50),
  S2 citext CHECK (length(S2) <= 50),
  F1 double precision,
  F2 double precision,
  refSL bigint,
  SRCNO citext CHECK (length(SRCNO) <= 50),
  SRCSEQ bigint,
  SX1 citext CHECK (length(SX1) <= 50),
  SX2 citext CHECK (length(SX2) <= 50),
  SX3 citext CHECK (length(SX3) <= 50),
  SX4 double precision,
  SX5 double precision,
  PRIMARY KEY (ZBID, HH)
);

CREATE TABLE QTSRZB (
  ID bigint,
  DJBH citext CHECK (length(DJBH) <= 12),
  RQ timestamp(0),
  SFKFSID smallint,
  ZHID smallint,
  PH citext CHECK (length(PH) <= 20),
  JSR citext CHECK (length(JSR) <= 8),
  JE double precision,
  CZY citext CHECK (length(CZY) <= 8),
  uFlag bigint,
  YGID bigint,
  S1 citext CHECK (length(S1) <= 50),
  S2 citext CHECK (length(S2) <= 50),
  F1 double precision,
  F2 double precision,
  BillType citext CHECK (length(BillType) <= 20),
  SrcBillNo citext CHECK (length(SrcBillNo) <= 20),
  ManualBillNo citext CHECK (length(ManualBillNo) <= 20),
  AuditName citext CHECK (length(AuditName) <= 50),
  BZ citext CHECK (length(BZ) <= 100),
  KHID bigint,
  PRIMARY KEY (ID)
);

CREATE TABLE QTSR (
  ZBID bigint,
  HH bigint,
  RQ timestamp(0),
  SRZCLBID bigint,
  JE double precision,
  ZY citext CHECK (length(ZY) <= 100),
  S1 citext CHECK (length(S1) <= 50),
  S2 citext CHECK (length(S2) <= 50),
  F1 double precision,
  F2 double precision,
  refSL bigint,
  SRCNO citext CHECK (length(SRCNO) <= 50),
  SRCSEQ bigint,
  SX1 citext CHECK (length(SX1) <= 50),
  SX2 citext CHECK (length(SX2) <= 50),
  SX3 citext CHECK (length(SX3) <= 50),
  SX4 double precision,
  SX5 double precision,
  PRIMARY KEY (ZBID, HH)
);

CREATE TABLE YHCKQK (
  ID bigint,
  RQ timestamp(0),
  JSR citext CHECK (length(JSR) <= 8),
  ZCZHID smallint,
  ZRZHID smallint,
  PH citext CHECK (length(PH) <= 20),
  JE double precision,
  BZ citext CHECK (length(BZ) <= 40),
  CZY citext CHECK (length(CZY) <= 8),
  PRIMARY KEY (ID)
);

CREATE TABLE CK (
  ID bigint,
  MC citext CHECK (length(MC) <= 50),
  BMID bigint,
  PRIMARY KEY (ID)
);

CREATE TABLE Pub_ItemType (
  ItemType bigint,
  TypeName citext CHECK (length(TypeName) <= 50),
  ParentCode bigint,
  PRIMARY KEY (ItemType)
);

CREATE TABLE GYS (
  ID bigint,
  MC citext CHECK (length(MC) <= 50),
  PRIMARY KEY (ID)
);

CREATE TABLE KH (
  ID bigint,
  MC citext CHECK (length(MC) <= 50),
  PRIMARY KEY (ID)
);

CREATE TABLE Inv_ItemList (
  ID bigint,
  MC citext CHECK (length(MC) <= 50),
  PRIMARY KEY (ID)
);

