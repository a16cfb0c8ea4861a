REM Statements through every stage of the engine: values, the SQL front end, functions,
REM translation, the catalog and its dictionary, PL/SQL compiles, the executor.
REM Nothing here depends on the clock, the session's number or a random value.
PROMPT == values and functions
SELECT 1 + 2 AS n, 10 / 4 AS q, 2 ** 3 FROM dual;
SELECT 1 + 2 AS n, 10 / 4 AS q FROM dual;
SELECT 123456789012345678901234567890.123 * 10 AS big FROM dual;
SELECT 1/3 AS third, ROUND(2/3, 5) AS r, TRUNC(-2.7) AS t, MOD(17, 5) AS m, POWER(2, 100) AS p FROM dual;
SELECT ABS(-4.5), CEIL(4.1), FLOOR(-4.1), SIGN(-3), SQRT(16), EXP(0), LN(1) FROM dual;
SELECT TO_CHAR(1234567.891, '999,999,990.00') AS f1, TO_CHAR(-0.5, '0.99') AS f2, TO_CHAR(42, 'FM0000') AS f3 FROM dual;
SELECT TO_NUMBER('1,234.50', '9,999.99') AS n1, TO_NUMBER('  17 ') AS n2 FROM dual;
SELECT TO_NUMBER('abc') FROM dual;
SELECT 1/0 FROM dual;
SELECT TO_DATE('2024-02-29 13:45:10', 'YYYY-MM-DD HH24:MI:SS') AS d FROM dual;
SELECT TO_CHAR(TO_DATE('2024-02-29', 'YYYY-MM-DD'), 'DAY DD MONTH YYYY Q WW') AS t FROM dual;
SELECT ADD_MONTHS(DATE '2024-01-31', 1), LAST_DAY(DATE '2023-02-10'), MONTHS_BETWEEN(DATE '2024-03-15', DATE '2024-01-15') FROM dual;
SELECT NEXT_DAY(DATE '2024-05-01', 'MONDAY'), TRUNC(DATE '2024-05-17', 'MM'), ROUND(DATE '2024-05-17', 'YYYY') FROM dual;
SELECT DATE '2024-01-01' - DATE '2023-01-01' AS days, DATE '2024-01-01' + 1.5 AS later FROM dual;
SELECT TO_DATE('31-02-2024', 'DD-MM-YYYY') FROM dual;
SELECT TIMESTAMP '2024-03-10 01:30:00.123456 +05:30' AS ts FROM dual;
SELECT TO_CHAR(TIMESTAMP '2024-03-10 01:30:00.5', 'YYYY-MM-DD HH24:MI:SS.FF3') FROM dual;
SELECT INTERVAL '2-3' YEAR TO MONTH AS ym, INTERVAL '4 05:06:07.5' DAY TO SECOND AS ds FROM dual;
SELECT TIMESTAMP '2024-01-01 00:00:00 UTC' AT TIME ZONE '+09:00' FROM dual;
SELECT EXTRACT(YEAR FROM DATE '2024-07-04'), EXTRACT(MINUTE FROM TIMESTAMP '2024-07-04 10:11:12') FROM dual;
SELECT UPPER('abc'), LOWER('ÄBC'), INITCAP('hello world'), LENGTH('日本語'), LENGTHB('日本語') FROM dual;
SELECT SUBSTR('abcdef', 2, 3), SUBSTR('abcdef', -2), INSTR('banana', 'an', 1, 2), REPLACE('aXbXc', 'X', '--') FROM dual;
SELECT LPAD('7', 4, '0'), RPAD('ab', 5, '.'), TRIM('  x  '), LTRIM('xxay', 'x'), RTRIM('ayyy', 'y') FROM dual;
SELECT CONCAT('a', NULL), 'a' || NULL || 'b', NVL(NULL, 'z'), NVL2(1, 'y', 'n'), COALESCE(NULL, NULL, 3) FROM dual;
SELECT DECODE(2, 1, 'one', 2, 'two', 'many'), NULLIF(5, 5), GREATEST(3, 9, 1), LEAST('b', 'a') FROM dual;
SELECT CASE WHEN 1 = 2 THEN 'x' WHEN 2 = 2 THEN 'y' END AS c, CASE 3 WHEN 3 THEN 'three' ELSE 'other' END FROM dual;
SELECT REGEXP_REPLACE('a1b22c333', '[0-9]+', '#'), REGEXP_SUBSTR('foo bar baz', '[a-z]+', 1, 2), REGEXP_INSTR('abc123', '[0-9]') FROM dual;
SELECT REGEXP_COUNT('a,b,,c', ','), CASE WHEN REGEXP_LIKE('ABC', '^a', 'i') THEN 'y' ELSE 'n' END FROM dual;
SELECT ASCII('A'), CHR(66), TRANSLATE('hello', 'el', 'ip'), SOUNDEX('Robert'), DUMP('ab') FROM dual;
SELECT RAWTOHEX(UTL_RAW.CAST_TO_RAW('hi')), UTL_RAW.CAST_TO_VARCHAR2(HEXTORAW('4142')) FROM dual;
SELECT CAST('12.5' AS NUMBER(5,1)), CAST(7 AS VARCHAR2(3)), CAST(DATE '2020-01-02' AS TIMESTAMP) FROM dual;
SELECT CAST('abcdef' AS VARCHAR2(2)) FROM dual;
SELECT TO_CHAR(1234.5, 'L9G999D99', 'NLS_NUMERIC_CHARACTERS = '',.'' NLS_CURRENCY = ''EUR''') FROM dual;
SELECT ora_nothing(1) FROM dual;
SELECT BITAND(12, 10), WIDTH_BUCKET(42, 0, 100, 10), VSIZE('abc') FROM dual;
PROMPT == the SQL front end: errors
SELECT * FROM;
SELEC 1 FROM dual;
SELECT 1 FROM dual WHERE;
INSERT INTO x VALUES (1,;
CREATE TABLE (a NUMBER);
SELECT 1 FROM dual ORDER;
SELECT "" FROM dual;
SELECT 1 FROM dual GROUP BY HAVING 1 = 1;
PROMPT == tables and constraints
CREATE TABLE dept (deptno NUMBER(2) CONSTRAINT dept_pk PRIMARY KEY, dname VARCHAR2(14) NOT NULL, loc VARCHAR2(13) DEFAULT 'TOKYO');
CREATE TABLE emp (empno NUMBER(4) PRIMARY KEY, ename VARCHAR2(10) NOT NULL, job VARCHAR2(9), mgr NUMBER(4) REFERENCES emp(empno), hiredate DATE, sal NUMBER(7,2) CHECK (sal > 0), comm NUMBER(7,2), deptno NUMBER(2) CONSTRAINT emp_dept_fk REFERENCES dept(deptno));
CREATE TABLE emp (x NUMBER);
CREATE TABLE bad1 (a NUMBER, a NUMBER);
CREATE TABLE bad2 (a NUMBER(50));
CREATE TABLE bad3 (a VARCHAR2);
CREATE TABLE salgrade (grade NUMBER, losal NUMBER, hisal NUMBER);
CREATE TABLE notes (id NUMBER GENERATED ALWAYS AS IDENTITY, body CLOB, tag CHAR(4), created TIMESTAMP(3) WITH TIME ZONE, amount NUMBER, flag RAW(4));
CREATE GLOBAL TEMPORARY TABLE scratch (k NUMBER, v VARCHAR2(20)) ON COMMIT DELETE ROWS;
INSERT INTO dept VALUES (10, 'ACCOUNTING', 'NEW YORK');
INSERT INTO dept VALUES (20, 'RESEARCH', 'DALLAS');
INSERT INTO dept VALUES (30, 'SALES', 'CHICAGO');
INSERT INTO dept (deptno, dname) VALUES (40, 'OPERATIONS');
INSERT INTO dept VALUES (10, 'DUP', 'X');
INSERT INTO dept (deptno) VALUES (50);
INSERT INTO emp VALUES (7839, 'KING', 'PRESIDENT', NULL, DATE '1981-11-17', 5000, NULL, 10);
INSERT INTO emp VALUES (7566, 'JONES', 'MANAGER', 7839, DATE '1981-04-02', 2975, NULL, 20);
INSERT INTO emp VALUES (7698, 'BLAKE', 'MANAGER', 7839, DATE '1981-05-01', 2850, NULL, 30);
INSERT INTO emp VALUES (7782, 'CLARK', 'MANAGER', 7839, DATE '1981-06-09', 2450, NULL, 10);
INSERT INTO emp VALUES (7788, 'SCOTT', 'ANALYST', 7566, DATE '1987-04-19', 3000, NULL, 20);
INSERT INTO emp VALUES (7902, 'FORD', 'ANALYST', 7566, DATE '1981-12-03', 3000, NULL, 20);
INSERT INTO emp VALUES (7369, 'SMITH', 'CLERK', 7902, DATE '1980-12-17', 800, NULL, 20);
INSERT INTO emp VALUES (7499, 'ALLEN', 'SALESMAN', 7698, DATE '1981-02-20', 1600, 300, 30);
INSERT INTO emp VALUES (7521, 'WARD', 'SALESMAN', 7698, DATE '1981-02-22', 1250, 500, 30);
INSERT INTO emp VALUES (7654, 'MARTIN', 'SALESMAN', 7698, DATE '1981-09-28', 1250, 1400, 30);
INSERT INTO emp VALUES (7844, 'TURNER', 'SALESMAN', 7698, DATE '1981-09-08', 1500, 0, 30);
INSERT INTO emp VALUES (7876, 'ADAMS', 'CLERK', 7788, DATE '1987-05-23', 1100, NULL, 20);
INSERT INTO emp VALUES (7900, 'JAMES', 'CLERK', 7698, DATE '1981-12-03', 950, NULL, 30);
INSERT INTO emp VALUES (7934, 'MILLER', 'CLERK', 7782, DATE '1982-01-23', 1300, NULL, 10);
INSERT INTO emp VALUES (9999, 'NOBODY', 'CLERK', 1234, DATE '1982-01-23', 1300, NULL, 10);
INSERT INTO emp VALUES (9998, 'NEG', 'CLERK', 7839, DATE '1982-01-23', -5, NULL, 10);
INSERT INTO emp VALUES (9997, NULL, 'CLERK', 7839, DATE '1982-01-23', 5, NULL, 10);
INSERT INTO emp VALUES (9996, 'TOOLONGNAME1', 'CLERK', 7839, DATE '1982-01-23', 5, NULL, 10);
INSERT INTO emp VALUES ('x', 'BAD', 'CLERK', 7839, DATE '1982-01-23', 5, NULL, 10);
INSERT INTO salgrade SELECT level, (level - 1) * 1000 + 1, level * 1000 FROM dual CONNECT BY level <= 5;
INSERT INTO notes (body, tag, created, amount, flag) VALUES ('first note', 'ab', TIMESTAMP '2024-01-02 03:04:05.678 +02:00', 1.5, HEXTORAW('0A0B'));
INSERT INTO notes (body, tag, created, amount, flag) VALUES ('second', NULL, NULL, -2.25e3, NULL);
INSERT INTO notes (id, body) VALUES (5, 'not allowed');
INSERT INTO scratch VALUES (1, 'gone at commit');
SELECT COUNT(*) FROM scratch;
COMMIT;
SELECT COUNT(*) FROM scratch;
PROMPT == queries
SELECT * FROM dept ORDER BY deptno;
SELECT ename, sal, comm, sal + NVL(comm, 0) AS total FROM emp WHERE deptno = 30 ORDER BY total DESC, ename;
SELECT deptno, COUNT(*), SUM(sal), MIN(hiredate), MAX(ename), ROUND(AVG(sal), 2) FROM emp GROUP BY deptno ORDER BY deptno;
SELECT deptno, job, COUNT(*) FROM emp GROUP BY ROLLUP(deptno, job) ORDER BY deptno, job;
SELECT deptno, job, SUM(sal), GROUPING(job) FROM emp GROUP BY CUBE(deptno, job) HAVING SUM(sal) > 5000 ORDER BY 1, 2;
SELECT deptno, LISTAGG(ename, ',') WITHIN GROUP (ORDER BY ename) AS names FROM emp GROUP BY deptno ORDER BY deptno;
SELECT e.ename, d.dname FROM emp e JOIN dept d ON d.deptno = e.deptno WHERE e.job = 'CLERK' ORDER BY e.ename;
SELECT e.ename, d.dname FROM emp e, dept d WHERE d.deptno(+) = e.deptno AND e.sal > 2900 ORDER BY 1;
SELECT d.dname, e.ename FROM dept d LEFT OUTER JOIN emp e ON e.deptno = d.deptno AND e.job = 'PRESIDENT' ORDER BY d.deptno;
SELECT d.dname FROM dept d WHERE NOT EXISTS (SELECT 1 FROM emp e WHERE e.deptno = d.deptno) ORDER BY 1;
SELECT ename FROM emp WHERE sal > (SELECT AVG(sal) FROM emp) ORDER BY sal DESC, ename;
SELECT ename FROM emp WHERE deptno IN (SELECT deptno FROM dept WHERE loc LIKE '%O%') ORDER BY ename;
SELECT (SELECT dname FROM dept WHERE deptno = e.deptno) AS dn, ename FROM emp e WHERE empno < 7600 ORDER BY ename;
SELECT (SELECT deptno FROM emp) FROM dual;
SELECT ename, sal, RANK() OVER (PARTITION BY deptno ORDER BY sal DESC) AS rk, SUM(sal) OVER (PARTITION BY deptno) AS dsum FROM emp ORDER BY deptno, rk, ename;
SELECT ename, LAG(ename) OVER (ORDER BY empno) AS prev, LEAD(sal, 1, 0) OVER (ORDER BY empno) AS nxt, ROW_NUMBER() OVER (ORDER BY empno) AS rn FROM emp ORDER BY empno;
SELECT ename, NTILE(3) OVER (ORDER BY sal, empno) AS t, FIRST_VALUE(ename) OVER (PARTITION BY job ORDER BY empno) AS f FROM emp ORDER BY empno;
SELECT LPAD(' ', 2 * (LEVEL - 1)) || ename AS tree, LEVEL, SYS_CONNECT_BY_PATH(ename, '/') AS path FROM emp START WITH mgr IS NULL CONNECT BY PRIOR empno = mgr ORDER SIBLINGS BY ename;
WITH r (n, f) AS (SELECT 1, 1 FROM dual UNION ALL SELECT n + 1, f * (n + 1) FROM r WHERE n < 10) SELECT n, f FROM r;
WITH big AS (SELECT * FROM emp WHERE sal >= 3000) SELECT ename FROM big ORDER BY ename;
SELECT job FROM emp WHERE deptno = 10 UNION SELECT job FROM emp WHERE deptno = 20 ORDER BY 1;
SELECT job FROM emp WHERE deptno = 10 INTERSECT SELECT job FROM emp WHERE deptno = 30;
SELECT job FROM emp WHERE deptno = 20 MINUS SELECT job FROM emp WHERE deptno = 30 ORDER BY 1;
SELECT * FROM (SELECT ename, sal FROM emp ORDER BY sal DESC) WHERE ROWNUM <= 3;
SELECT ename, sal FROM emp ORDER BY sal DESC, ename FETCH FIRST 4 ROWS ONLY;
SELECT ename FROM emp ORDER BY ename OFFSET 12 ROWS;
SELECT * FROM (SELECT deptno, job, sal FROM emp) PIVOT (SUM(sal) FOR job IN ('CLERK' AS clerk, 'MANAGER' AS mgr)) ORDER BY deptno;
SELECT DISTINCT job FROM emp ORDER BY job;
SELECT COUNT(DISTINCT job), COUNT(comm), COUNT(*) FROM emp;
SELECT ename FROM emp WHERE comm IS NULL AND job <> 'PRESIDENT' AND ename BETWEEN 'B' AND 'M' ORDER BY 1;
SELECT ename FROM emp WHERE ename LIKE '_A%' ESCAPE '\' ORDER BY 1;
SELECT grade, losal, hisal FROM salgrade ORDER BY grade;
SELECT e.ename, s.grade FROM emp e JOIN salgrade s ON e.sal BETWEEN s.losal AND s.hisal WHERE e.deptno = 10 ORDER BY 1;
SELECT body, tag, LENGTH(tag), TO_CHAR(created, 'YYYY-MM-DD HH24:MI:SS.FF3 TZH:TZM'), amount, flag FROM notes ORDER BY id;
SELECT nosuch FROM emp;
SELECT ename FROM nosuchtable;
SELECT deptno, ename FROM emp GROUP BY deptno;
SELECT SUM(ename) FROM emp;
SELECT e.deptno FROM emp e JOIN dept d ON d.deptno = e.deptno WHERE deptno = 10;
SELECT '{"a":[1,2,{"b":"x"}]}' IS JSON AS ok FROM dual;
SELECT j.* FROM JSON_TABLE('[{"n":1,"s":"a"},{"n":2,"s":"b"}]', '$[*]' COLUMNS (n NUMBER PATH '$.n', s VARCHAR2(5) PATH '$.s')) j ORDER BY n;
SELECT JSON_VALUE('{"a":{"b":42}}', '$.a.b') FROM dual;
PROMPT == DML
UPDATE emp SET sal = sal * 1.1 WHERE deptno = 10;
SELECT ename, sal FROM emp WHERE deptno = 10 ORDER BY ename;
UPDATE emp SET sal = -1 WHERE empno = 7839;
UPDATE emp SET deptno = 99 WHERE empno = 7839;
UPDATE emp e SET comm = (SELECT MAX(sal) / 100 FROM emp x WHERE x.deptno = e.deptno) WHERE job = 'CLERK';
SELECT ename, comm FROM emp WHERE job = 'CLERK' ORDER BY ename;
DELETE FROM dept WHERE deptno = 10;
DELETE FROM emp WHERE ename = 'MILLER';
SAVEPOINT before_merge;
MERGE INTO salgrade s USING (SELECT 3 AS grade, 2500 AS hisal FROM dual UNION ALL SELECT 9, 99999 FROM dual) n ON (s.grade = n.grade) WHEN MATCHED THEN UPDATE SET s.hisal = n.hisal WHEN NOT MATCHED THEN INSERT (grade, losal, hisal) VALUES (n.grade, 0, n.hisal);
SELECT grade, losal, hisal FROM salgrade ORDER BY grade;
ROLLBACK TO before_merge;
SELECT COUNT(*) FROM salgrade;
INSERT ALL INTO scratch VALUES (1, 'a') INTO scratch VALUES (2, 'b') SELECT * FROM dual;
SELECT k, v FROM scratch ORDER BY k;
ROLLBACK;
SELECT COUNT(*) FROM emp;
INSERT INTO emp (empno, ename, deptno, sal) SELECT empno + 1000, ename || '2', deptno, sal FROM emp WHERE deptno = 20;
SELECT COUNT(*) FROM emp WHERE empno > 8000;
DELETE FROM emp WHERE empno > 8000;
COMMIT;
PROMPT == sequences, views, synonyms, indexes
CREATE SEQUENCE emp_seq START WITH 8000 INCREMENT BY 10 NOCACHE;
SELECT emp_seq.NEXTVAL FROM dual;
SELECT emp_seq.CURRVAL, emp_seq.NEXTVAL FROM dual;
INSERT INTO emp (empno, ename, deptno, sal) VALUES (emp_seq.NEXTVAL, 'NEWBIE', 40, 1000);
SELECT empno, ename FROM emp WHERE ename = 'NEWBIE';
SELECT nosuch_seq.NEXTVAL FROM dual;
CREATE SEQUENCE emp_seq;
CREATE INDEX emp_job_ix ON emp (job, ename);
CREATE UNIQUE INDEX dept_name_ux ON dept (dname);
INSERT INTO dept VALUES (60, 'SALES', 'OSAKA');
CREATE INDEX emp_job_ix ON emp (sal);
CREATE VIEW emp_v AS SELECT empno, ename, job, deptno FROM emp WHERE deptno = 20 WITH CHECK OPTION;
CREATE OR REPLACE VIEW dept_sum AS SELECT d.dname, COUNT(e.empno) AS n, SUM(e.sal) AS total FROM dept d LEFT JOIN emp e ON e.deptno = d.deptno GROUP BY d.dname;
SELECT * FROM dept_sum ORDER BY dname;
SELECT ename FROM emp_v ORDER BY ename;
INSERT INTO emp_v VALUES (8500, 'VIEWIN', 'CLERK', 20);
INSERT INTO emp_v VALUES (8501, 'VIEWOUT', 'CLERK', 30);
UPDATE emp_v SET job = 'ANALYST2' WHERE ename = 'VIEWIN';
CREATE VIEW badv AS SELECT nosuch FROM emp;
CREATE FORCE VIEW forced_v AS SELECT x FROM not_yet;
SELECT * FROM forced_v;
CREATE VIEW joined_v AS SELECT e.empno, e.ename, d.dname FROM emp e JOIN dept d ON d.deptno = e.deptno;
UPDATE joined_v SET ename = 'SMYTHE' WHERE empno = 7369;
SELECT ename FROM emp WHERE empno = 7369;
UPDATE joined_v SET dname = 'X' WHERE empno = 7369;
CREATE SYNONYM staff FOR emp;
CREATE PUBLIC SYNONYM depts FOR system.dept;
SELECT COUNT(*) FROM staff;
SELECT COUNT(*) FROM depts;
ROLLBACK;
PROMPT == ALTER and other DDL
ALTER TABLE emp ADD (bonus NUMBER(5) DEFAULT 0);
ALTER TABLE emp MODIFY (job VARCHAR2(20));
ALTER TABLE emp RENAME COLUMN bonus TO extra;
ALTER TABLE emp ADD CONSTRAINT emp_sal_ck CHECK (sal < 100000);
ALTER TABLE emp ADD (Extra NUMBER);
ALTER TABLE emp DROP COLUMN extra;
ALTER TABLE emp MODIFY (ename NUMBER);
ALTER TABLE nosuch ADD (a NUMBER);
ALTER TABLE dept DISABLE CONSTRAINT dept_pk;
ALTER TABLE dept ENABLE CONSTRAINT dept_pk;
CREATE TABLE emp_copy AS SELECT empno, ename, sal FROM emp WHERE deptno = 30;
SELECT COUNT(*) FROM emp_copy;
RENAME emp_copy TO emp_backup;
TRUNCATE TABLE emp_backup;
SELECT COUNT(*) FROM emp_backup;
COMMENT ON TABLE emp IS 'Employees';
COMMENT ON COLUMN emp.sal IS 'Monthly salary';
CREATE TABLE parts (id NUMBER, region VARCHAR2(10)) PARTITION BY LIST (region) (PARTITION p_east VALUES ('EAST'), PARTITION p_west VALUES ('WEST'));
CREATE TABLE ranges (d DATE, v NUMBER) PARTITION BY RANGE (d) (PARTITION p1 VALUES LESS THAN (DATE '2020-01-01'), PARTITION pmax VALUES LESS THAN (MAXVALUE));
CREATE CLUSTER emp_cluster (deptno NUMBER(2));
CREATE TYPE address_t AS OBJECT (street VARCHAR2(30), city VARCHAR2(20));
/
CREATE TYPE phone_list AS VARRAY(3) OF VARCHAR2(20);
/
CREATE TABLE people (id NUMBER PRIMARY KEY, addr address_t);
CREATE MATERIALIZED VIEW dept_mv AS SELECT deptno, COUNT(*) AS n FROM emp GROUP BY deptno;
SELECT deptno, n FROM dept_mv ORDER BY deptno;
CREATE MATERIALIZED VIEW LOG ON dept;
CREATE DIMENSION time_dim LEVEL yr IS (ranges.d);
CREATE DATABASE LINK other_db CONNECT TO scott IDENTIFIED BY tiger USING 'OTHERDB';
CREATE DIRECTORY data_dir AS '/tmp/nowhere';
DROP TABLE emp_backup;
DROP TABLE emp_backup;
DROP TABLE dept;
DROP VIEW forced_v;
DROP SEQUENCE emp_seq;
DROP SYNONYM staff;
DROP PUBLIC SYNONYM depts;
DROP INDEX emp_job_ix;
DROP CLUSTER emp_cluster;
DROP MATERIALIZED VIEW dept_mv;
PROMPT == accounts and grants
CREATE USER alice IDENTIFIED BY wonder1 DEFAULT TABLESPACE users QUOTA 10M ON users;
CREATE USER bob IDENTIFIED BY builder2;
CREATE USER alice IDENTIFIED BY again;
CREATE ROLE reader;
CREATE ROLE writer IDENTIFIED BY secret;
GRANT CREATE SESSION TO alice, bob;
GRANT SELECT ON emp TO reader;
GRANT INSERT, UPDATE (sal) ON emp TO writer;
GRANT reader TO alice;
GRANT writer TO bob WITH ADMIN OPTION;
GRANT SELECT ON dept TO bob WITH GRANT OPTION;
GRANT CREATE TABLE, CREATE VIEW TO alice;
GRANT SELECT ON nosuch TO alice;
GRANT NOSUCH PRIVILEGE TO alice;
GRANT reader TO nobody_here;
CREATE PROFILE limited LIMIT FAILED_LOGIN_ATTEMPTS 3 PASSWORD_LIFE_TIME 90;
ALTER USER bob PROFILE limited;
ALTER USER alice ACCOUNT LOCK;
ALTER USER alice ACCOUNT UNLOCK;
ALTER USER bob DEFAULT ROLE NONE;
SELECT username, account_status, default_tablespace, profile FROM dba_users WHERE username IN ('ALICE', 'BOB') ORDER BY 1;
SELECT grantee, granted_role, admin_option, default_role FROM dba_role_privs WHERE grantee IN ('ALICE', 'BOB') ORDER BY 1, 2;
SELECT grantee, privilege, admin_option FROM dba_sys_privs WHERE grantee IN ('ALICE', 'BOB') ORDER BY 1, 2;
SELECT grantee, owner, table_name, privilege, grantable FROM dba_tab_privs WHERE grantee IN ('READER', 'WRITER', 'BOB') ORDER BY 1, 3, 4;
SELECT grantee, table_name, column_name, privilege FROM dba_col_privs WHERE grantee = 'WRITER';
SELECT role, password_required FROM dba_roles WHERE role IN ('READER', 'WRITER') ORDER BY 1;
SELECT profile, resource_name, limit FROM dba_profiles WHERE profile = 'LIMITED' AND resource_name IN ('FAILED_LOGIN_ATTEMPTS', 'PASSWORD_LIFE_TIME') ORDER BY 2;
SELECT username, tablespace_name, max_bytes FROM dba_ts_quotas WHERE username = 'ALICE';
REVOKE SELECT ON emp FROM reader;
REVOKE writer FROM bob;
REVOKE CREATE VIEW FROM alice;
REVOKE SELECT ON emp FROM alice;
SELECT grantee, privilege FROM dba_sys_privs WHERE grantee = 'ALICE' ORDER BY 2;
DROP ROLE writer;
DROP USER bob CASCADE;
PROMPT == PL/SQL
CREATE OR REPLACE FUNCTION net_pay (p_sal IN NUMBER, p_rate IN NUMBER DEFAULT 0.2) RETURN NUMBER IS
BEGIN
  RETURN ROUND(p_sal * (1 - p_rate), 2);
END;
/
SELECT ename, net_pay(sal) AS net FROM emp WHERE deptno = 20 ORDER BY ename;
CREATE OR REPLACE PROCEDURE raise_sal (p_empno IN emp.empno%TYPE, p_pct IN NUMBER) IS
  v_sal emp.sal%TYPE;
BEGIN
  SELECT sal INTO v_sal FROM emp WHERE empno = p_empno;
  UPDATE emp SET sal = v_sal * (1 + p_pct / 100) WHERE empno = p_empno;
END raise_sal;
/
CREATE OR REPLACE PROCEDURE broken_proc IS
  v NUMBER;
BEGIN
  v := undefined_thing + 1;
  SELECT nosuchcol INTO v FROM emp WHERE ROWNUM = 1;
  DBMS_OUTPUT.PUT_LINE(v)
END;
/
CREATE OR REPLACE PACKAGE emp_api IS
  g_count NUMBER := 0;
  TYPE name_tab IS TABLE OF emp.ename%TYPE INDEX BY PLS_INTEGER;
  FUNCTION headcount (p_deptno NUMBER) RETURN NUMBER;
  PROCEDURE hire (p_name VARCHAR2, p_deptno NUMBER);
END emp_api;
/
CREATE OR REPLACE PACKAGE BODY emp_api IS
  FUNCTION headcount (p_deptno NUMBER) RETURN NUMBER IS
    n NUMBER;
  BEGIN
    SELECT COUNT(*) INTO n FROM emp WHERE deptno = p_deptno;
    RETURN n;
  END;
  PROCEDURE hire (p_name VARCHAR2, p_deptno NUMBER) IS
  BEGIN
    INSERT INTO emp (empno, ename, deptno, sal) VALUES (9000 + headcount(p_deptno), p_name, p_deptno, 1000);
    g_count := g_count + 1;
  END;
END emp_api;
/
CREATE OR REPLACE PACKAGE BODY emp_api IS
  FUNCTION headcount (p_deptno NUMBER) RETURN NUMBER IS
  BEGIN
    RETURN missing_fn(p_deptno);
  END;
END emp_api;
/
CREATE OR REPLACE TRIGGER emp_audit BEFORE INSERT OR UPDATE ON emp FOR EACH ROW
BEGIN
  :NEW.ename := UPPER(:NEW.ename);
END;
/
CREATE OR REPLACE TRIGGER bad_trigger AFTER DELETE ON emp FOR EACH ROW
BEGIN
  INSERT INTO no_audit_table VALUES (:OLD.empno);
END;
/
CREATE OR REPLACE TYPE shape_t AS OBJECT (name VARCHAR2(20), MEMBER FUNCTION area RETURN NUMBER) NOT FINAL;
/
CREATE OR REPLACE TYPE BODY shape_t AS
  MEMBER FUNCTION area RETURN NUMBER IS
  BEGIN
    RETURN 0;
  END;
END;
/
BEGIN
  NULL;
END;
/
DECLARE
  v_total NUMBER := 0;
BEGIN
  v_total := v_total + 5;
  UPDATE emp SET comm = v_total WHERE empno = 7369;
END;
/
SELECT comm FROM emp WHERE empno = 7369;
BEGIN
  x := 1;
END;
/
DECLARE
  n NUMBER;
BEGIN
  SELECT COUNT(*) INTO n FROM nosuch_table;
END;
/
ALTER PROCEDURE broken_proc COMPILE;
ALTER PACKAGE emp_api COMPILE BODY;
ALTER FUNCTION net_pay COMPILE;
SELECT object_name, object_type, status FROM user_objects WHERE object_type IN ('PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY', 'TRIGGER', 'TYPE', 'TYPE BODY', 'VIEW') ORDER BY 1, 2;
SELECT name, type, line, position, text FROM user_errors ORDER BY name, type, sequence;
SELECT name, type, line, text FROM user_source WHERE name = 'NET_PAY' ORDER BY line;
SELECT object_name, procedure_name, subprogram_id FROM user_procedures WHERE object_name IN ('EMP_API', 'NET_PAY', 'RAISE_SAL') ORDER BY 1, 3;
SELECT object_name, package_name, argument_name, position, sequence, data_level, data_type, in_out FROM user_arguments WHERE object_name IN ('NET_PAY', 'RAISE_SAL', 'HIRE', 'HEADCOUNT') ORDER BY package_name, object_name, sequence;
SELECT trigger_name, trigger_type, triggering_event, table_name, status FROM user_triggers ORDER BY 1;
SELECT name, type, referenced_owner, referenced_name, referenced_type FROM user_dependencies WHERE name IN ('NET_PAY', 'RAISE_SAL', 'EMP_API', 'EMP_V', 'DEPT_SUM') ORDER BY 1, 2, 4, 5;
DROP TRIGGER bad_trigger;
DROP PROCEDURE broken_proc;
DROP PACKAGE emp_api;
DROP FUNCTION nosuch_fn;
PROMPT == the dictionary
SELECT table_name, tablespace_name, temporary, partitioned FROM user_tables ORDER BY 1;
SELECT table_name, column_name, data_type, data_length, data_precision, data_scale, nullable, column_id FROM user_tab_columns WHERE table_name IN ('EMP', 'NOTES', 'SALGRADE') ORDER BY table_name, column_id;
SELECT constraint_name, constraint_type, table_name, r_constraint_name, status, search_condition FROM user_constraints WHERE table_name IN ('EMP', 'DEPT') AND constraint_name NOT LIKE 'SYS%' ORDER BY 1;
SELECT constraint_type, table_name, status FROM user_constraints WHERE table_name IN ('EMP', 'DEPT', 'NOTES') ORDER BY 2, 1, 3;
SELECT c.table_name, c.column_name, c.position FROM user_cons_columns c JOIN user_constraints k ON k.constraint_name = c.constraint_name WHERE k.constraint_type IN ('P', 'R') AND c.table_name IN ('EMP', 'DEPT') ORDER BY 1, 2;
SELECT index_name, table_name, uniqueness, index_type FROM user_indexes WHERE table_name IN ('EMP', 'DEPT') AND index_name NOT LIKE 'SYS%' ORDER BY 1;
SELECT index_name, column_name, column_position FROM user_ind_columns WHERE index_name = 'DEPT_NAME_UX';
SELECT view_name, text FROM user_views ORDER BY 1;
SELECT sequence_name, min_value, increment_by, cache_size, last_number FROM user_sequences ORDER BY 1;
SELECT synonym_name, table_owner, table_name FROM user_synonyms ORDER BY 1;
SELECT table_name, comments FROM user_tab_comments WHERE table_name = 'EMP';
SELECT table_name, column_name, comments FROM user_col_comments WHERE table_name = 'EMP' AND comments IS NOT NULL;
SELECT table_name, partition_name, high_value, partition_position FROM user_tab_partitions ORDER BY 1, 4;
SELECT type_name, typecode, attributes, methods FROM user_types ORDER BY 1;
SELECT type_name, attr_name, attr_type_name, attr_no FROM user_type_attrs ORDER BY 1, 4;
SELECT mview_name, query FROM user_mviews ORDER BY 1;
SELECT log_table, master FROM user_mview_logs;
SELECT db_link, username, host FROM user_db_links;
SELECT directory_name, directory_path FROM dba_directories WHERE directory_name = 'DATA_DIR';
SELECT dimension_name FROM user_dimensions;
SELECT cluster_name FROM user_clusters;
SELECT object_type, COUNT(*) FROM user_objects GROUP BY object_type ORDER BY 1;
SELECT owner, object_name, object_type, status FROM all_objects WHERE owner = 'SYS' AND object_name IN ('DBMS_OUTPUT', 'DBMS_UTILITY', 'STANDARD') ORDER BY 2, 3;
SELECT parameter, value FROM nls_session_parameters WHERE parameter IN ('NLS_LANGUAGE', 'NLS_TERRITORY', 'NLS_DATE_FORMAT', 'NLS_NUMERIC_CHARACTERS') ORDER BY 1;
SELECT property_name, property_value FROM database_properties WHERE property_name IN ('NLS_CHARACTERSET', 'DEFAULT_PERMANENT_TABLESPACE') ORDER BY 1;
SELECT COUNT(*) FROM dict WHERE table_name LIKE 'DBA_TAB%';
SELECT * FROM dba_nosuch_view;
SELECT tablespace_name FROM dba_tablespaces ORDER BY 1;
SELECT role FROM session_roles ORDER BY 1;
SELECT privilege FROM session_privs WHERE privilege LIKE 'CREATE T%' ORDER BY 1;
SELECT USER, SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') FROM dual;
PROMPT == session settings and plans
ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY/MM/DD';
SELECT hiredate FROM emp WHERE empno = 7839;
ALTER SESSION SET NLS_TERRITORY = 'GERMANY';
SELECT TO_CHAR(1234.5, '9G999D99') FROM dual;
SELECT parameter, value FROM nls_session_parameters WHERE parameter IN ('NLS_TERRITORY', 'NLS_NUMERIC_CHARACTERS', 'NLS_CURRENCY') ORDER BY 1;
ALTER SESSION SET NLS_TERRITORY = 'AMERICA';
ALTER SESSION SET NLS_DATE_LANGUAGE = 'JAPANESE';
SELECT TO_CHAR(DATE '2024-05-06', 'DAY MONTH') FROM dual;
ALTER SESSION SET NLS_DATE_LANGUAGE = 'KLINGON';
ALTER SESSION SET NLS_DATE_LANGUAGE = 'AMERICAN';
ALTER SESSION SET NLS_DATE_FORMAT = 'DD-MON-RR';
ALTER SESSION SET CURRENT_SCHEMA = alice;
SELECT SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') FROM dual;
SELECT COUNT(*) FROM emp;
ALTER SESSION SET CURRENT_SCHEMA = system;
ALTER SESSION SET nosuch_parameter = 1;
EXPLAIN PLAN SET STATEMENT_ID = 'p1' FOR SELECT e.ename FROM emp e JOIN dept d ON d.deptno = e.deptno WHERE e.empno = 7839;
SELECT operation, options, object_name FROM plan_table WHERE statement_id = 'p1' ORDER BY id;
COMMIT;
SET TRANSACTION READ ONLY;
COMMIT;
LOCK TABLE emp IN EXCLUSIVE MODE NOWAIT;
COMMIT;
PROMPT == case-only names and quoted identifiers
CREATE TABLE "MixedCase" ("Id" NUMBER, "id" NUMBER);
CREATE TABLE "MixedCase" ("Id" NUMBER, "Name" VARCHAR2(10));
INSERT INTO "MixedCase" VALUES (1, 'one');
SELECT "Id", "Name" FROM "MixedCase";
SELECT id FROM "MixedCase";
DROP TABLE "MixedCase" PURGE;
PROMPT == the end
DROP USER alice CASCADE;
DROP ROLE reader;
DROP PROFILE limited CASCADE;
SELECT COUNT(*) FROM emp;
