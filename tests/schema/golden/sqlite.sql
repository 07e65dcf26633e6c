-- system database (LumoSys.mdb)
CREATE TABLE "Act_LUMOSys" (
  "CompanyCode" VARCHAR(50) COLLATE NOCASE CHECK (length("CompanyCode") <= 50),
  "AccountNo" VARCHAR(50) COLLATE NOCASE CHECK (length("AccountNo") <= 50),
  "AccountName" VARCHAR(50) COLLATE NOCASE CHECK (length("AccountName") <= 50),
  "CompanyName" VARCHAR(50) COLLATE NOCASE CHECK (length("CompanyName") <= 50)
);

CREATE TABLE "VersionInfor" (
  "sName" VARCHAR(50) COLLATE NOCASE CHECK (length("sName") <= 50),
  "sFileName" VARCHAR(50) COLLATE NOCASE CHECK (length("sFileName") <= 50),
  "sVersion" VARCHAR(50) COLLATE NOCASE CHECK (length("sVersion") <= 50),
  "pict" BLOB,
  "S1" VARCHAR(50) COLLATE NOCASE CHECK (length("S1") <= 50),
  "S2" VARCHAR(50) COLLATE NOCASE CHECK (length("S2") <= 50),
  "F1" FLOAT,
  "F2" FLOAT
);

-- every account database (LumoData.mdb)
CREATE TABLE "AppUser" (
  "ID" INTEGER,
  "uCode" VARCHAR(8) COLLATE NOCASE CHECK (length("uCode") <= 8),
  "uName" VARCHAR(20) COLLATE NOCASE CHECK (length("uName") <= 20),
  "uPassword" VARCHAR(8) COLLATE NOCASE CHECK (length("uPassword") <= 8),
  "gID" VARCHAR(255) COLLATE NOCASE CHECK (length("gID") <= 255),
  "gName" VARCHAR(255) COLLATE NOCASE CHECK (length("gName") <= 255),
  PRIMARY KEY ("ID")
);

CREATE TABLE "AppUserGroup" (
  "ID" INTEGER,
  "gName" VARCHAR(20) COLLATE NOCASE CHECK (length("gName") <= 20),
  "gMemo" VARCHAR(200) COLLATE NOCASE CHECK (length("gMemo") <= 200),
  "bmid" INTEGER,
  "F1" INTEGER,
  "F2" INTEGER,
  "F3" INTEGER,
  "S1" VARCHAR(50) COLLATE NOCASE CHECK (length("S1") <= 50),
  "S2" VARCHAR(50) COLLATE NOCASE CHECK (length("S2") <= 50),
  "S3" VARCHAR(50) COLLATE NOCASE CHECK (length("S3") <= 50),
  PRIMARY KEY ("ID")
);

CREATE TABLE "Sys_FuncTree_hr" (
  "FuncNodeNo" VARCHAR(50) COLLATE NOCASE CHECK (length("FuncNodeNo") <= 50),
  "FuncNodeName" VARCHAR(50) COLLATE NOCASE CHECK (length("FuncNodeName") <= 50),
  "PrevNodeNo" VARCHAR(50) COLLATE NOCASE CHECK (length("PrevNodeNo") <= 50),
  "ObjectType" VARCHAR(50) COLLATE NOCASE CHECK (length("ObjectType") <= 50),
  "ObjectName" VARCHAR(50) COLLATE NOCASE CHECK (length("ObjectName") <= 50),
  PRIMARY KEY ("FuncNodeNo")
);

CREATE TABLE "Sys_FuncTree_erp" (
  "FuncNodeNo" VARCHAR(50) COLLATE NOCASE CHECK (length("FuncNodeNo") <= 50),
  "FuncNodeName" VARCHAR(50) COLLATE NOCASE CHECK (length("FuncNodeName") <= 50),
  "PrevNodeNo" VARCHAR(50) COLLATE NOCASE CHECK (length("PrevNodeNo") <= 50),
  "ObjectType" VARCHAR(50) COLLATE NOCASE CHECK (length("ObjectType") <= 50),
  "ObjectName" VARCHAR(50) COLLATE NOCASE CHECK (length("ObjectName") <= 50),
  PRIMARY KEY ("FuncNodeNo")
);

CREATE TABLE "Sys_FuncItem" (
  "ObjectType" VARCHAR(50) COLLATE NOCASE CHECK (length("ObjectType") <= 50),
  "IndexNo" VARCHAR(50) COLLATE NOCASE CHECK (length("IndexNo") <= 50),
  "FuncItemNo" VARCHAR(50) COLLATE NOCASE CHECK (length("FuncItemNo") <= 50),
  "FuncItemName" VARCHAR(50) COLLATE NOCASE CHECK (length("FuncItemName") <= 50),
  "PrevItemNo" VARCHAR(50) COLLATE NOCASE CHECK (length("PrevItemNo") <= 50),
  "FuncItemDesc" VARCHAR(255) COLLATE NOCASE CHECK (length("FuncItemDesc") <= 255)
);

CREATE TABLE "Sys_GroupFuncRight" (
  "CompanyCode" VARCHAR(50) COLLATE NOCASE CHECK (length("CompanyCode") <= 50),
  "UserGroupNo" INTEGER,
  "FuncNodeNo" VARCHAR(50) COLLATE NOCASE CHECK (length("FuncNodeNo") <= 50),
  "ObjectName" VARCHAR(50) COLLATE NOCASE CHECK (length("ObjectName") <= 50),
  "FuncItems" VARCHAR(255) COLLATE NOCASE CHECK (length("FuncItems") <= 255),
  "GrantDate" VARCHAR(20) COLLATE NOCASE CHECK (length("GrantDate") <= 20)
);

CREATE TABLE "Sys_GroupUnRight_HPLB" (
  "UserGroupNo" INTEGER,
  "ItemType" VARCHAR(50) COLLATE NOCASE CHECK (length("ItemType") <= 50)
);

CREATE TABLE "CompanyInfo" (
  "fAccountID" INTEGER,
  "fBeginDate" DATETIME,
  "fCurrentDate" DATETIME,
  "fEndDate" DATETIME,
  "fNatureMoney" VARCHAR(50) COLLATE NOCASE CHECK (length("fNatureMoney") <= 50),
  "fDefaultPrice" INTEGER,
  "fIsAutoAlarm" BOOLEAN,
  "fIsAudit" BOOLEAN,
  "fIsMultiMoney" BOOLEAN,
  "fversion" VARCHAR(50) COLLATE NOCASE CHECK (length("fversion") <= 50),
  "fWhich" VARCHAR(50) COLLATE NOCASE CHECK (length("fWhich") <= 50),
  "fCompanyName" VARCHAR(50) COLLATE NOCASE CHECK (length("fCompanyName") <= 50),
  "fEnglishName" VARCHAR(100) COLLATE NOCASE CHECK (length("fEnglishName") <= 100),
  "fCompanyType" VARCHAR(50) COLLATE NOCASE CHECK (length("fCompanyType") <= 50),
  "fAddress" VARCHAR(200) COLLATE NOCASE CHECK (length("fAddress") <= 200),
  "fTel" VARCHAR(200) COLLATE NOCASE CHECK (length("fTel") <= 200),
  "fPostCode" VARCHAR(50) COLLATE NOCASE CHECK (length("fPostCode") <= 50),
  "fLawMan" VARCHAR(50) COLLATE NOCASE CHECK (length("fLawMan") <= 50),
  "fTaxAccout" VARCHAR(50) COLLATE NOCASE CHECK (length("fTaxAccout") <= 50),
  "fBank" VARCHAR(50) COLLATE NOCASE CHECK (length("fBank") <= 50),
  "fBankAccount" VARCHAR(50) COLLATE NOCASE CHECK (length("fBankAccount") <= 50),
  "fHomePage" VARCHAR(200) COLLATE NOCASE CHECK (length("fHomePage") <= 200),
  "fEmail" VARCHAR(200) COLLATE NOCASE CHECK (length("fEmail") <= 200),
  "fTaxAddRate" DECIMAL(19,2),
  "fStatus" INTEGER,
  "fTaxRate" DECIMAL(19,2),
  "fAuditNum" INTEGER,
  "fExportModalFile" VARCHAR(255) COLLATE NOCASE CHECK (length("fExportModalFile") <= 255),
  "fExportModalRow" INTEGER,
  "fIsOrderKC" BOOLEAN,
  "fExcelPageSetup" VARCHAR(255) COLLATE NOCASE CHECK (length("fExcelPageSetup") <= 255),
  "fZK" FLOAT,
  "fIsFSCK" BOOLEAN,
  "fBoolean1" BOOLEAN,
  "fBoolean2" BOOLEAN,
  "fBoolean3" BOOLEAN,
  "fBoolean4" BOOLEAN,
  "fBoolean5" BOOLEAN,
  "fBoolean6" BOOLEAN,
  "fBoolean7" BOOLEAN,
  "fBoolean8" BOOLEAN,
  "fBoolean9" BOOLEAN,
  "fBoolean10" BOOLEAN,
  "fS1" VARCHAR(50) COLLATE NOCASE CHECK (length("fS1") <= 50),
  "fS2" VARCHAR(50) COLLATE NOCASE CHECK (length("fS2") <= 50),
  "fS3" VARCHAR(50) COLLATE NOCASE CHECK (length("fS3") <= 50),
  "fS4" VARCHAR(50) COLLATE NOCASE CHECK (length("fS4") <= 50),
  "fS5" VARCHAR(50) COLLATE NOCASE CHECK (length("fS5") <= 50),
  "fFloat1" FLOAT,
  "fFloat2" FLOAT,
  "fFloat3" FLOAT,
  "fFloat4" FLOAT,
  "fFloat5" FLOAT,
  "HP_SX1" VARCHAR(20) COLLATE NOCASE CHECK (length("HP_SX1") <= 20),
  "HP_SX2" VARCHAR(20) COLLATE NOCASE CHECK (length("HP_SX2") <= 20),
  "HP_SX3" VARCHAR(20) COLLATE NOCASE CHECK (length("HP_SX3") <= 20),
  "HP_SX4" VARCHAR(20) COLLATE NOCASE CHECK (length("HP_SX4") <= 20),
  "HP_SX5" VARCHAR(20) COLLATE NOCASE CHECK (length("HP_SX5") <= 20),
  PRIMARY KEY ("fAccountID")
);

CREATE TABLE "MaxBillNo" (
  "TableName" VARCHAR(50) COLLATE NOCASE CHECK (length("TableName") <= 50),
  "MaxNo" INTEGER,
  PRIMARY KEY ("TableName")
);

CREATE TABLE "TableColumns" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "XH" INTEGER,
  "TableName" VARCHAR(255) COLLATE NOCASE CHECK (length("TableName") <= 255),
  "FieldName" VARCHAR(50) COLLATE NOCASE CHECK (length("FieldName") <= 50),
  "FieldCaption" VARCHAR(255) COLLATE NOCASE CHECK (length("FieldCaption") <= 255),
  "IsShow" BOOLEAN,
  "PrintIsShow" BOOLEAN,
  "Width" INTEGER,
  "S1" VARCHAR(255) COLLATE NOCASE CHECK (length("S1") <= 255),
  "S2" VARCHAR(255) COLLATE NOCASE CHECK (length("S2") <= 255),
  "F1" FLOAT,
  "F2" FLOAT,
  "Zt1" VARCHAR(255) COLLATE NOCASE CHECK (length("Zt1") <= 255),
  "Zt2" VARCHAR(255) COLLATE NOCASE CHECK (length("Zt2") <= 255)
);

CREATE TABLE "Pub_PrintModal" (
  "ID" INTEGER,
  "SystemName" VARCHAR(255) COLLATE NOCASE CHECK (length("SystemName") <= 255),
  "ObjectName" VARCHAR(50) COLLATE NOCASE CHECK (length("ObjectName") <= 50),
  "FileName" VARCHAR(255) COLLATE NOCASE CHECK (length("FileName") <= 255),
  "FileStream" BLOB,
  "MasterBegin" INTEGER,
  "DetailRowBegin" INTEGER,
  "DetailColBegin" INTEGER,
  "RooterRowBegin" INTEGER,
  "S1" VARCHAR(50) COLLATE NOCASE CHECK (length("S1") <= 50),
  "S2" VARCHAR(50) COLLATE NOCASE CHECK (length("S2") <= 50),
  "S3" VARCHAR(255) COLLATE NOCASE CHECK (length("S3") <= 255),
  "F1" FLOAT,
  "F2" FLOAT,
  "F3" FLOAT,
  PRIMARY KEY ("ID")
);

CREATE TABLE "AppLog" (
  "uName" VARCHAR(20) COLLATE NOCASE CHECK (length("uName") <= 20),
  "cName" VARCHAR(20) COLLATE NOCASE CHECK (length("cName") <= 20),
  "CZ" VARCHAR(30) COLLATE NOCASE CHECK (length("CZ") <= 30),
  "RQ" DATE,
  "SJ" VARCHAR(5) COLLATE NOCASE CHECK (length("SJ") <= 5)
);

CREATE TABLE "AppMenu" (
  "mName" VARCHAR(30) COLLATE NOCASE CHECK (length("mName") <= 30),
  "mCaption" VARCHAR(50) COLLATE NOCASE CHECK (length("mCaption") <= 50),
  "mLevel" INTEGER,
  "mIndex" INTEGER,
  "mIsParent" BOOLEAN
);

CREATE TABLE "AppSelect" (
  "DATASET" VARCHAR(20) COLLATE NOCASE CHECK (length("DATASET") <= 20),
  "FIELDNAME" VARCHAR(20) COLLATE NOCASE CHECK (length("FIELDNAME") <= 20),
  "AUTOUPDATE" BOOLEAN,
  "DATASELECT" TEXT COLLATE NOCASE,
  "DefaultRow" INTEGER,
  PRIMARY KEY ("DATASET", "FIELDNAME")
);

CREATE TABLE "AppGroupDesktopClass" (
  "gName" VARCHAR(20) COLLATE NOCASE CHECK (length("gName") <= 20),
  "cName" VARCHAR(30) COLLATE NOCASE CHECK (length("cName") <= 30)
);

CREATE TABLE "YG" (
  "ID" INTEGER,
  "BH" VARCHAR(10) COLLATE NOCASE CHECK (length("BH") <= 10),
  "XM" VARCHAR(20) COLLATE NOCASE CHECK (length("XM") <= 20),
  "ZJM" VARCHAR(20) COLLATE NOCASE CHECK (length("ZJM") <= 20),
  "XB" VARCHAR(2) COLLATE NOCASE CHECK (length("XB") <= 2),
  "BMID" INTEGER,
  "YGLBID" INTEGER,
  "ZW" VARCHAR(20) COLLATE NOCASE CHECK (length("ZW") <= 20),
  "CSRQ" DATE,
  "XL" VARCHAR(10) COLLATE NOCASE CHECK (length("XL") <= 10),
  "XLLB" VARCHAR(20) COLLATE NOCASE CHECK (length("XLLB") <= 20),
  "MZ" VARCHAR(20) COLLATE NOCASE CHECK (length("MZ") <= 20),
  "ZZMM" VARCHAR(20) COLLATE NOCASE CHECK (length("ZZMM") <= 20),
  "JSZC" VARCHAR(20) COLLATE NOCASE CHECK (length("JSZC") <= 20),
  "ZUANYE" VARCHAR(30) COLLATE NOCASE CHECK (length("ZUANYE") <= 30),
  "XUEXIAO" VARCHAR(50) COLLATE NOCASE CHECK (length("XUEXIAO") <= 50),
  "BYRQ" DATETIME,
  "JG" VARCHAR(20) COLLATE NOCASE CHECK (length("JG") <= 20),
  "ZZ" VARCHAR(40) COLLATE NOCASE CHECK (length("ZZ") <= 40),
  "SFZCODE" VARCHAR(50) COLLATE NOCASE CHECK (length("SFZCODE") <= 50),
  "LXDH" VARCHAR(50) COLLATE NOCASE CHECK (length("LXDH") <= 50),
  "MOVEPHONE" VARCHAR(50) COLLATE NOCASE CHECK (length("MOVEPHONE") <= 50),
  "GJJ" VARCHAR(50) COLLATE NOCASE CHECK (length("GJJ") <= 50),
  "PYXS" VARCHAR(20) COLLATE NOCASE CHECK (length("PYXS") <= 20),
  "S2" VARCHAR(50) COLLATE NOCASE CHECK (length("S2") <= 50),
  "LAIYUAN" VARCHAR(20) COLLATE NOCASE CHECK (length("LAIYUAN") <= 20),
  "RZRQ" DATE,
  "ZZRQ" DATETIME,
  "QDRQ" DATETIME,
  "HTDQSJ" DATETIME,
  "GZKH" VARCHAR(30) COLLATE NOCASE CHECK (length("GZKH") <= 30),
  "JBGZ" FLOAT,
  "YBH" VARCHAR(50) COLLATE NOCASE CHECK (length("YBH") <= 50),
  "SBH" VARCHAR(50) COLLATE NOCASE CHECK (length("SBH") <= 50),
  "DAH" VARCHAR(50) COLLATE NOCASE CHECK (length("DAH") <= 50),
  "DWGL" INTEGER,
  "GL" INTEGER,
  "HF" BOOLEAN,
  "CB" BOOLEAN,
  "YWYBZ" BOOLEAN,
  "LZ" BOOLEAN,
  "LZRQ" DATETIME,
  "LZLX" VARCHAR(20) COLLATE NOCASE CHECK (length("LZLX") <= 20),
  "LZYY" VARCHAR(100) COLLATE NOCASE CHECK (length("LZYY") <= 100),
  "GRJL" VARCHAR(200) COLLATE NOCASE CHECK (length("GRJL") <= 200),
  "BZ" VARCHAR(100) COLLATE NOCASE CHECK (length("BZ") <= 100),
  "JSFF" INTEGER,
  "DH" VARCHAR(20) COLLATE NOCASE CHECK (length("DH") <= 20),
  "BP" VARCHAR(15) COLLATE NOCASE CHECK (length("BP") <= 15),
  "YB" VARCHAR(6) COLLATE NOCASE CHECK (length("YB") <= 6),
  "SFZH" VARCHAR(18) COLLATE NOCASE CHECK (length("SFZH") <= 18),
  "DACODE" VARCHAR(50) COLLATE NOCASE CHECK (length("DACODE") <= 50),
  "HTQX" VARCHAR(20) COLLATE NOCASE CHECK (length("HTQX") <= 20),
  "YGIMAGE" BLOB,
  "S1" VARCHAR(50) COLLATE NOCASE CHECK (length("S1") <= 50),
  "F1" FLOAT,
  "F2" FLOAT,
  "F3" INTEGER,
  "F4" INTEGER,
  "F5" INTEGER,
  "F6" INTEGER,
  "V1" VARCHAR(50) COLLATE NOCASE CHECK (length("V1") <= 50),
  "V2" VARCHAR(50) COLLATE NOCASE CHECK (length("V2") <= 50),
  "V3" VARCHAR(50) COLLATE NOCASE CHECK (length("V3") <= 50),
  "V4" VARCHAR(50) COLLATE NOCASE CHECK (length("V4") <= 50),
  "V5" VARCHAR(50) COLLATE NOCASE CHECK (length("V5") <= 50),
  "NLSR" BOOLEAN,
  PRIMARY KEY ("ID")
);

CREATE INDEX "IX_YG_BH" ON "YG" ("BH");

CREATE TABLE "BM" (
  "ID" INTEGER,
  "MC" VARCHAR(50) COLLATE NOCASE CHECK (length("MC") <= 50),
  "ParentCode" INTEGER,
  "ZT" BOOLEAN,
  "JE" FLOAT,
  "ZJM" VARCHAR(20) COLLATE NOCASE CHECK (length("ZJM") <= 20),
  "S1" VARCHAR(50) COLLATE NOCASE CHECK (length("S1") <= 50),
  "S2" VARCHAR(50) COLLATE NOCASE CHECK (length("S2") <= 50),
  "F1" FLOAT,
  "F2" FLOAT,
  PRIMARY KEY ("ID")
);

CREATE TABLE "YGLB" (
  "ID" INTEGER,
  "MC" VARCHAR(32) COLLATE NOCASE CHECK (length("MC") <= 32),
  PRIMARY KEY ("ID")
);

CREATE TABLE "yg_pict" (
  "ID" INTEGER,
  "YGID" INTEGER,
  "Ext" VARCHAR(20) COLLATE NOCASE CHECK (length("Ext") <= 20),
  "pict" BLOB,
  "V1" VARCHAR(40) COLLATE NOCASE CHECK (length("V1") <= 40),
  "V2" VARCHAR(20) COLLATE NOCASE CHECK (length("V2") <= 20),
  "V3" VARCHAR(50) COLLATE NOCASE CHECK (length("V3") <= 50),
  "V4" VARCHAR(50) COLLATE NOCASE CHECK (length("V4") <= 50),
  PRIMARY KEY ("ID")
);

CREATE TABLE "Rs_Work" (
  "ID" INTEGER,
  "F_empID" INTEGER,
  "F_code" VARCHAR(50) COLLATE NOCASE CHECK (length("F_code") <= 50),
  "F_name" VARCHAR(50) COLLATE NOCASE CHECK (length("F_name") <= 50),
  "F_dept" VARCHAR(50) COLLATE NOCASE CHECK (length("F_dept") <= 50),
  "RQ" DATETIME,
  "F_Education" TEXT COLLATE NOCASE,
  "F_Work" TEXT COLLATE NOCASE,
  PRIMARY KEY ("ID")
);

CREATE TABLE "Rs_Contract" (
  "ID" INTEGER,
  "F_empID" INTEGER,
  "F_code" VARCHAR(50) COLLATE NOCASE CHECK (length("F_code") <= 50),
  "F_name" VARCHAR(50) COLLATE NOCASE CHECK (length("F_name") <= 50),
  "F_dept" VARCHAR(50) COLLATE NOCASE CHECK (length("F_dept") <= 50),
  "RQ" DATETIME,
  "F_HTcode" VARCHAR(50) COLLATE NOCASE CHECK (length("F_HTcode") <= 50),
  "F_HTname" VARCHAR(50) COLLATE NOCASE CHECK (length("F_HTname") <= 50),
  "F_HTtype" VARCHAR(50) COLLATE NOCASE CHECK (length("F_HTtype") <= 50),
  "F_beginDate" DATETIME,
  "F_endDate" DATETIME,
  "F_HTstatus" VARCHAR(50) COLLATE NOCASE CHECK (length("F_HTstatus") <= 50),
  "F_PZemp" VARCHAR(50) COLLATE NOCASE CHECK (length("F_PZemp") <= 50),
  "F_FilePath" VARCHAR(255) COLLATE NOCASE CHECK (length("F_FilePath") <= 255),
  "F_Memo1" TEXT COLLATE NOCASE,
  "F_Memo2" TEXT COLLATE NOCASE,
  "F_useFlag" BOOLEAN,
  "F_YFamount" VARCHAR(50) COLLATE NOCASE CHECK (length("F_YFamount") <= 50),
  "F_editDate" DATETIME,
  PRIMARY KEY ("ID")
);

CREATE TABLE "Rs_PX" (
  "ID" INTEGER,
  "F_empID" INTEGER,
  "F_Code" VARCHAR(50) COLLATE NOCASE CHECK (length("F_Code") <= 50),
  "F_Name" VARCHAR(50) COLLATE NOCASE CHECK (length("F_Name") <= 50),
  "F_Dept" VARCHAR(255) COLLATE NOCASE CHECK (length("F_Dept") <= 255),
  "RQ" DATETIME,
  "F_fromDate" DATETIME,
  "F_toDate" DATETIME,
  "F_pxname" VARCHAR(100) COLLATE NOCASE CHECK (length("F_pxname") <= 100),
  "F_address" VARCHAR(255) COLLATE NOCASE CHECK (length("F_address") <= 255),
  "F_kecheng" VARCHAR(255) COLLATE NOCASE CHECK (length("F_kecheng") <= 255),
  "F_zhengshu" VARCHAR(50) COLLATE NOCASE CHECK (length("F_zhengshu") <= 50),
  "F_mem" TEXT COLLATE NOCASE,
  PRIMARY KEY ("ID")
);

CREATE TABLE "Rs_KH" (
  "ID" INTEGER,
  "F_empID" INTEGER,
  "F_code" VARCHAR(50) COLLATE NOCASE CHECK (length("F_code") <= 50),
  "F_name" VARCHAR(50) COLLATE NOCASE CHECK (length("F_name") <= 50),
  "F_dept" VARCHAR(50) COLLATE NOCASE CHECK (length("F_dept") <= 50),
  "RQ" DATETIME,
  "F_KHtype" VARCHAR(50) COLLATE NOCASE CHECK (length("F_KHtype") <= 50),
  "F_KHdj" VARCHAR(50) COLLATE NOCASE CHECK (length("F_KHdj") <= 50),
  "F_KHcj" INTEGER,
  "F_PJemp" VARCHAR(50) COLLATE NOCASE CHECK (length("F_PJemp") <= 50),
  "F_Memo1" TEXT COLLATE NOCASE,
  "F_Memo2" TEXT COLLATE NOCASE,
  "F_KHqixian" VARCHAR(50) COLLATE NOCASE CHECK (length("F_KHqixian") <= 50),
  "F_KHtime" VARCHAR(255) COLLATE NOCASE CHECK (length("F_KHtime") <= 255),
  PRIMARY KEY ("ID")
);

CREATE TABLE "Rs_DD" (
  "ID" INTEGER,
  "F_empID" INTEGER,
  "F_code" VARCHAR(50) COLLATE NOCASE CHECK (length("F_code") <= 50),
  "F_name" VARCHAR(50) COLLATE NOCASE CHECK (length("F_name") <= 50),
  "F_OLDdept" VARCHAR(50) COLLATE NOCASE CHECK (length("F_OLDdept") <= 50),
  "RQ" DATETIME,
  "F_NewDept" VARCHAR(50) COLLATE NOCASE CHECK (length("F_NewDept") <= 50),
  "F_NewDuty" VARCHAR(50) COLLATE NOCASE CHECK (length("F_NewDuty") <= 50),
  "F_DAcode" VARCHAR(50) COLLATE NOCASE CHECK (length("F_DAcode") <= 50),
  "F_PZemp" VARCHAR(50) COLLATE NOCASE CHECK (length("F_PZemp") <= 50),
  "F_Memo1" TEXT COLLATE NOCASE,
  "F_Memo2" TEXT COLLATE NOCASE,
  "F_OLDduty" VARCHAR(50) COLLATE NOCASE CHECK (length("F_OLDduty") <= 50),
  "F_OLDdaCode" VARCHAR(50) COLLATE NOCASE CHECK (length("F_OLDdaCode") <= 50),
  "F_editDate" DATETIME,
  "F_useFlag" BOOLEAN,
  PRIMARY KEY ("ID")
);

CREATE TABLE "Rs_JC" (
  "ID" INTEGER,
  "F_empID" INTEGER,
  "F_code" VARCHAR(50) COLLATE NOCASE CHECK (length("F_code") <= 50),
  "F_name" VARCHAR(50) COLLATE NOCASE CHECK (length("F_name") <= 50),
  "F_dept" VARCHAR(50) COLLATE NOCASE CHECK (length("F_dept") <= 50),
  "RQ" DATETIME,
  "F_Xm" VARCHAR(50) COLLATE NOCASE CHECK (length("F_Xm") <= 50),
  "F_Lx" VARCHAR(50) COLLATE NOCASE CHECK (length("F_Lx") <= 50),
  "F_PZemp" VARCHAR(50) COLLATE NOCASE CHECK (length("F_PZemp") <= 50),
  "F_Memo1" TEXT COLLATE NOCASE,
  "F_Memo2" TEXT COLLATE NOCASE,
  "F_CXdate" DATETIME,
  "F_Memo3" TEXT COLLATE NOCASE,
  PRIMARY KEY ("ID")
);

CREATE TABLE "Rs_TX" (
  "ID" INTEGER,
  "F_empID" INTEGER,
  "F_code" VARCHAR(50) COLLATE NOCASE CHECK (length("F_code") <= 50),
  "F_name" VARCHAR(50) COLLATE NOCASE CHECK (length("F_name") <= 50),
  "F_dept" VARCHAR(255) COLLATE NOCASE CHECK (length("F_dept") <= 255),
  "RQ" DATETIME,
  "F_reason" TEXT COLLATE NOCASE,
  "F_beginPrice" FLOAT,
  "F_endPrice" FLOAT,
  "F_PZemp" VARCHAR(50) COLLATE NOCASE CHECK (length("F_PZemp") <= 50),
  "F_memo1" TEXT COLLATE NOCASE,
  PRIMARY KEY ("ID")
);

CREATE TABLE "Rs_ZJ" (
  "ID" INTEGER,
  "F_empID" INTEGER,
  "F_code" VARCHAR(50) COLLATE NOCASE CHECK (length("F_code") <= 50),
  "F_name" VARCHAR(50) COLLATE NOCASE CHECK (length("F_name") <= 50),
  "F_dept" VARCHAR(255) COLLATE NOCASE CHECK (length("F_dept") <= 255),
  "RQ" DATETIME,
  "F_shuoming" VARCHAR(50) COLLATE NOCASE CHECK (length("F_shuoming") <= 50),
  "F_dqdate" DATETIME,
  "F_dir" VARCHAR(50) COLLATE NOCASE CHECK (length("F_dir") <= 50),
  "F_mem" TEXT COLLATE NOCASE,
  "F_TXdate" DATETIME,
  PRIMARY KEY ("ID")
);

CREATE TABLE "Pub_Project" (
  "ItemType" INTEGER,
  "TypeName" VARCHAR(50) COLLATE NOCASE CHECK (length("TypeName") <= 50),
  "ParentCode" INTEGER,
  "ZT" BOOLEAN,
  "S1" VARCHAR(50) COLLATE NOCASE CHECK (length("S1") <= 50),
  "S2" VARCHAR(50) COLLATE NOCASE CHECK (length("S2") <= 50),
  "F1" FLOAT,
  "F2" FLOAT,
  PRIMARY KEY ("ItemType")
);

CREATE TABLE "ExportCompTable" (
  "Code" VARCHAR(20) COLLATE NOCASE CHECK (length("Code") <= 20),
  "Name" VARCHAR(20) COLLATE NOCASE CHECK (length("Name") <= 20),
  "DataType" VARCHAR(20) COLLATE NOCASE CHECK (length("DataType") <= 20),
  "Type" VARCHAR(20) COLLATE NOCASE CHECK (length("Type") <= 20),
  "LUMOSystem" VARCHAR(20) COLLATE NOCASE CHECK (length("LUMOSystem") <= 20),
  "OrderIndex" INTEGER
);

CREATE TABLE "Gz_Item" (
  "ID" INTEGER,
  "HH" INTEGER,
  "F_Name" VARCHAR(50) COLLATE NOCASE CHECK (length("F_Name") <= 50),
  "F_function" VARCHAR(250) COLLATE NOCASE CHECK (length("F_function") <= 250),
  "F_Gs" VARCHAR(250) COLLATE NOCASE CHECK (length("F_Gs") <= 250),
  "F_Color" VARCHAR(50) COLLATE NOCASE CHECK (length("F_Color") <= 50),
  "F1" INTEGER,
  "F2" INTEGER,
  "S1" VARCHAR(50) COLLATE NOCASE CHECK (length("S1") <= 50),
  "S2" VARCHAR(50) COLLATE NOCASE CHECK (length("S2") <= 50),
  "B1" BOOLEAN,
  "B2" BOOLEAN,
  PRIMARY KEY ("ID")
);

CREATE TABLE "Gz_MonthZb" (
  "ID" INTEGER,
  "DJBH" VARCHAR(12) COLLATE NOCASE CHECK (length("DJBH") <= 12),
  "RQ" DATETIME,
  "F_Year" INTEGER,
  "F_Month" INTEGER,
  "F_TableName" VARCHAR(50) COLLATE NOCASE CHECK (length("F_TableName") <= 50),
  "F_CnTitle" VARCHAR(50) COLLATE NOCASE CHECK (length("F_CnTitle") <= 50),
  "F_Creater" VARCHAR(50) COLLATE NOCASE CHECK (length("F_Creater") <= 50),
  "F_BeginDate" DATETIME,
  "F_EndDate" DATETIME,
  "S1" VARCHAR(20) COLLATE NOCASE CHECK (length("S1") <= 20),
  "S2" VARCHAR(8) COLLATE NOCASE CHECK (length("S2") <= 8),
  "S3" VARCHAR(50) COLLATE NOCASE CHECK (length("S3") <= 50),
  "F1" INTEGER,
  "F2" INTEGER,
  "F3" INTEGER,
  "uFlag" INTEGER,
  "BillType" CHAR(20) COLLATE NOCASE CHECK (length("BillType") <= 20),
  "SrcBillNo" CHAR(20) COLLATE NOCASE CHECK (length("SrcBillNo") <= 20),
  "ManualBillNo" CHAR(20) COLLATE NOCASE CHECK (length("ManualBillNo") <= 20),
  PRIMARY KEY ("ID")
);

CREATE TABLE "Gz_Month" (
  "ZBID" INTEGER,
  "YGID" INTEGER,
  "HH" INTEGER,
  "RQ" DATETIME,
  "F01" FLOAT,
  "F02" FLOAT,
  "F03" FLOAT,
  "F04" FLOAT,
  "F05" FLOAT,
  "F06" FLOAT,
  "F07" FLOAT,
  "F08" FLOAT,
  "F09" FLOAT,
  "F10" FLOAT,
  "F11" FLOAT,
  "F12" FLOAT,
  "F13" FLOAT,
  "F14" FLOAT,
  "F15" FLOAT,
  "F16" FLOAT,
  "F17" FLOAT,
  "F18" FLOAT,
  "F19" FLOAT,
  "F20" FLOAT,
  "F21" FLOAT,
  "F22" FLOAT,
  "F23" FLOAT,
  "F24" FLOAT,
  "F25" FLOAT,
  "F26" FLOAT,
  "F27" FLOAT,
  "F28" FLOAT,
  "F29" FLOAT,
  "F30" FLOAT,
  "F31" FLOAT,
  "F32" FLOAT,
  "F33" FLOAT,
  "F34" FLOAT,
  "F35" FLOAT,
  "F36" FLOAT,
  "F37" FLOAT,
  "F38" FLOAT,
  "F39" FLOAT,
  "F40" FLOAT,
  "F41" VARCHAR(50) COLLATE NOCASE CHECK (length("F41") <= 50),
  "F42" VARCHAR(50) COLLATE NOCASE CHECK (length("F42") <= 50),
  "F43" VARCHAR(50) COLLATE NOCASE CHECK (length("F43") <= 50),
  "F44" VARCHAR(50) COLLATE NOCASE CHECK (length("F44") <= 50),
  "F45" VARCHAR(50) COLLATE NOCASE CHECK (length("F45") <= 50),
  PRIMARY KEY ("ZBID", "YGID")
);

CREATE TABLE "Gz_ItemConfig" (
  "F_Year" INTEGER,
  "F_Month" INTEGER,
  "F_Name" VARCHAR(50) COLLATE NOCASE CHECK (length("F_Name") <= 50),
  "F_function" VARCHAR(250) COLLATE NOCASE CHECK (length("F_function") <= 250),
  "F_Gs" VARCHAR(250) COLLATE NOCASE CHECK (length("F_Gs") <= 250),
  "F_Color" VARCHAR(50) COLLATE NOCASE CHECK (length("F_Color") <= 50)
);

CREATE TABLE "Gz_GZong" (
  "ID" INTEGER,
  "F_Name" VARCHAR(50) COLLATE NOCASE CHECK (length("F_Name") <= 50),
  "F1" INTEGER,
  "S1" VARCHAR(50) COLLATE NOCASE CHECK (length("S1") <= 50),
  PRIMARY KEY ("ID")
);

CREATE TABLE "Gz_GXu" (
  "ID" INTEGER,
  "F_Name" VARCHAR(50) COLLATE NOCASE CHECK (length("F_Name") <= 50),
  "F_Dw" VARCHAR(255) COLLATE NOCASE CHECK (length("F_Dw") <= 255),
  "F_Dj" DECIMAL(19,4),
  "F_GzID" INTEGER,
  "F1" INTEGER,
  "S1" VARCHAR(255) COLLATE NOCASE CHECK (length("S1") <= 255),
  PRIMARY KEY ("ID")
);

CREATE TABLE "Gz_GongZ" (
  "ID" INTEGER,
  "F_Name" VARCHAR(50) COLLATE NOCASE CHECK (length("F_Name") <= 50),
  "F_Dw" VARCHAR(255) COLLATE NOCASE CHECK (length("F_Dw") <= 255),
  "F_Dj" DECIMAL(19,4),
  "F_GzID" INTEGER,
  "F1" INTEGER,
  "S1" VARCHAR(255) COLLATE NOCASE CHECK (length("S1") <= 255),
  PRIMARY KEY ("ID")
);

CREATE TABLE "Gz_JJGZ" (
  "ID" INTEGER,
  "RQ" DATETIME,
  "F_empID" INTEGER,
  "F_GxID" INTEGER,
  "F_DJ" FLOAT,
  "F_SL" FLOAT,
  "F_JBGZ" FLOAT,
  "F_Memo" TEXT COLLATE NOCASE,
  "S1" VARCHAR(255) COLLATE NOCASE CHECK (length("S1") <= 255),
  "S2" VARCHAR(255) COLLATE NOCASE CHECK (length("S2") <= 255),
  "F1" INTEGER,
  "F2" INTEGER,
  PRIMARY KEY ("ID")
);

CREATE TABLE "Gz_JSGZ" (
  "ID" INTEGER,
  "RQ" DATETIME,
  "F_empID" INTEGER,
  "F_GxID" INTEGER,
  "F_DJ" FLOAT,
  "F_SL" FLOAT,
  "F_JBGZ" FLOAT,
  "F_Memo" TEXT COLLATE NOCASE,
  "S1" VARCHAR(255) COLLATE NOCASE CHECK (length("S1") <= 255),
  "S2" VARCHAR(255) COLLATE NOCASE CHECK (length("S2") <= 255),
  "F1" INTEGER,
  "F2" INTEGER,
  PRIMARY KEY ("ID")
);

CREATE TABLE "ZH" (
  "ID" INTEGER,
  "MC" VARCHAR(20) COLLATE NOCASE CHECK (length("MC") <= 20),
  "YHL" BOOLEAN,
  "KHYH" VARCHAR(40) COLLATE NOCASE CHECK (length("KHYH") <= 40),
  "YHZH" VARCHAR(20) COLLATE NOCASE CHECK (length("YHZH") <= 20),
  "QCJE" FLOAT,
  "QMJE" FLOAT,
  "ITMP" INTEGER,
  PRIMARY KEY ("ID")
);

CREATE TABLE "SFKFS" (
  "ID" INTEGER,
  "MC" VARCHAR(16) COLLATE NOCASE CHECK (length("MC") <= 16),
  "ZHID" INTEGER,
  PRIMARY KEY ("ID")
);

CREATE TABLE "SRZCLB" (
  "ID" INTEGER,
  "BH" VARCHAR(6) COLLATE NOCASE CHECK (length("BH") <= 6),
  "MC" VARCHAR(20) COLLATE NOCASE CHECK (length("MC") <= 20),
  "SRL" BOOLEAN,
  "BZ" VARCHAR(32) COLLATE NOCASE CHECK (length("BZ") <= 32),
  PRIMARY KEY ("ID")
);

CREATE TABLE "FYKZZB" (
  "ID" INTEGER,
  "DJBH" VARCHAR(12) COLLATE NOCASE CHECK (length("DJBH") <= 12),
  "RQ" DATE,
  "SFKFSID" SMALLINT,
  "ZHID" SMALLINT,
  "PH" VARCHAR(20) COLLATE NOCASE CHECK (length("PH") <= 20),
  "JSR" VARCHAR(8) COLLATE NOCASE CHECK (length("JSR") <= 8),
  "JE" FLOAT,
  "CZY" VARCHAR(8) COLLATE NOCASE CHECK (length("CZY") <= 8),
  "uFlag" INTEGER,
  "YGID" INTEGER,
  "S1" VARCHAR(50) COLLATE NOCASE CHECK (length("S1") <= 50),
  "S2" VARCHAR(50) COLLATE NOCASE CHECK (length("S2") <= 50),
  "F1" FLOAT,
  "F2" FLOAT,
  "BillType" VARCHAR(20) COLLATE NOCASE CHECK (length("BillType") <= 20),
  "SrcBillNo" VARCHAR(20) COLLATE NOCASE CHECK (length("SrcBillNo") <= 20),
  "ManualBillNo" VARCHAR(20) COLLATE NOCASE CHECK (length("ManualBillNo") <= 20),
  "AuditName" VARCHAR(50) COLLATE NOCASE CHECK (length("AuditName") <= 50),
  "BZ" VARCHAR(100) COLLATE NOCASE CHECK (length("BZ") <= 100),
  "GYSID" INTEGER,
  PRIMARY KEY ("ID")
);

CREATE TABLE "FYKZ" (
  "ZBID" INTEGER,
  "HH" INTEGER,
  "RQ" DATE,
  "SRZCLBID" INTEGER,
  "JE" FLOAT,
  "ZY" VARCHAR(100) COLLATE NOCASE CHECK (length("ZY") <= 100),
  "DJBH" VARCHAR(14) COLLATE NOCASE CHECK (length("DJBH") <= 14),
  "S1" VARCHAR(50) COLLATE NOCASE CHECK (length("S1") <= 50),
  "S2" VARCHAR(50) COLLATE NOCASE CHECK (length("S2") <= 50),
  "F1" FLOAT,
  "F2" FLOAT,
  "refSL" INTEGER,
  "SRCNO" VARCHAR(50) COLLATE NOCASE CHECK (length("SRCNO") <= 50),
  "SRCSEQ" INTEGER,
  "SX1" VARCHAR(50) COLLATE NOCASE CHECK (length("SX1") <= 50),
  "SX2" VARCHAR(50) COLLATE NOCASE CHECK (length("SX2") <= 50),
  "SX3" VARCHAR(50) COLLATE NOCASE CHECK (length("SX3") <= 50),
  "SX4" FLOAT,
  "SX5" FLOAT,
  PRIMARY KEY ("ZBID", "HH")
);

CREATE TABLE "QTSRZB" (
  "ID" INTEGER,
  "DJBH" VARCHAR(12) COLLATE NOCASE CHECK (length("DJBH") <= 12),
  "RQ" DATE,
  "SFKFSID" SMALLINT,
  "ZHID" SMALLINT,
  "PH" VARCHAR(20) COLLATE NOCASE CHECK (length("PH") <= 20),
  "JSR" VARCHAR(8) COLLATE NOCASE CHECK (length("JSR") <= 8),
  "JE" FLOAT,
  "CZY" VARCHAR(8) COLLATE NOCASE CHECK (length("CZY") <= 8),
  "uFlag" INTEGER,
  "YGID" INTEGER,
  "S1" VARCHAR(50) COLLATE NOCASE CHECK (length("S1") <= 50),
  "S2" VARCHAR(50) COLLATE NOCASE CHECK (length("S2") <= 50),
  "F1" FLOAT,
  "F2" FLOAT,
  "BillType" VARCHAR(20) COLLATE NOCASE CHECK (length("BillType") <= 20),
  "SrcBillNo" VARCHAR(20) COLLATE NOCASE CHECK (length("SrcBillNo") <= 20),
  "ManualBillNo" VARCHAR(20) COLLATE NOCASE CHECK (length("ManualBillNo") <= 20),
  "AuditName" VARCHAR(50) COLLATE NOCASE CHECK (length("AuditName") <= 50),
  "BZ" VARCHAR(100) COLLATE NOCASE CHECK (length("BZ") <= 100),
  "KHID" INTEGER,
  PRIMARY KEY ("ID")
);

CREATE TABLE "QTSR" (
  "ZBID" INTEGER,
  "HH" INTEGER,
  "RQ" DATE,
  "SRZCLBID" INTEGER,
  "JE" FLOAT,
  "ZY" VARCHAR(100) COLLATE NOCASE CHECK (length("ZY") <= 100),
  "S1" VARCHAR(50) COLLATE NOCASE CHECK (length("S1") <= 50),
  "S2" VARCHAR(50) COLLATE NOCASE CHECK (length("S2") <= 50),
  "F1" FLOAT,
  "F2" FLOAT,
  "refSL" INTEGER,
  "SRCNO" VARCHAR(50) COLLATE NOCASE CHECK (length("SRCNO") <= 50),
  "SRCSEQ" INTEGER,
  "SX1" VARCHAR(50) COLLATE NOCASE CHECK (length("SX1") <= 50),
  "SX2" VARCHAR(50) COLLATE NOCASE CHECK (length("SX2") <= 50),
  "SX3" VARCHAR(50) COLLATE NOCASE CHECK (length("SX3") <= 50),
  "SX4" FLOAT,
  "SX5" FLOAT,
  PRIMARY KEY ("ZBID", "HH")
);

CREATE TABLE "YHCKQK" (
  "ID" INTEGER,
  "RQ" DATE,
  "JSR" VARCHAR(8) COLLATE NOCASE CHECK (length("JSR") <= 8),
  "ZCZHID" SMALLINT,
  "ZRZHID" SMALLINT,
  "PH" VARCHAR(20) COLLATE NOCASE CHECK (length("PH") <= 20),
  "JE" FLOAT,
  "BZ" VARCHAR(40) COLLATE NOCASE CHECK (length("BZ") <= 40),
  "CZY" VARCHAR(8) COLLATE NOCASE CHECK (length("CZY") <= 8),
  PRIMARY KEY ("ID")
);

CREATE TABLE "CK" (
  "ID" INTEGER,
  "MC" VARCHAR(50) COLLATE NOCASE CHECK (length("MC") <= 50),
  "BMID" INTEGER,
  PRIMARY KEY ("ID")
);

CREATE TABLE "Pub_ItemType" (
  "ItemType" INTEGER,
  "TypeName" VARCHAR(50) COLLATE NOCASE CHECK (length("TypeName") <= 50),
  "ParentCode" INTEGER,
  PRIMARY KEY ("ItemType")
);

CREATE TABLE "GYS" (
  "ID" INTEGER,
  "MC" VARCHAR(50) COLLATE NOCASE CHECK (length("MC") <= 50),
  PRIMARY KEY ("ID")
);

CREATE TABLE "KH" (
  "ID" INTEGER,
  "MC" VARCHAR(50) COLLATE NOCASE CHECK (length("MC") <= 50),
  PRIMARY KEY ("ID")
);

CREATE TABLE "Inv_ItemList" (
  "ID" INTEGER,
  "MC" VARCHAR(50) COLLATE NOCASE CHECK (length("MC") <= 50),
  PRIMARY KEY ("ID")
);

